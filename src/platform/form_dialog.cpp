/*
 * Builds the Qt widgets of a FormDialog from a DialogForm and writes what the user entered back
 * into that form. The constructor lays out the notes, the column headings, one widget per field
 * and the buttons. It records the line edits and check boxes by control number, together with each
 * field's starting value. OK goes through tryAccept, which copies the widgets into the form, marks
 * the changed fields and keeps the dialog open while firstInvalidField names a field. Cancel and
 * the extra buttons close at once with their own number, which run returns.
 */
#include "platform/form_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace vemto {

FormDialog::FormDialog(DialogForm& form, QWidget* parent) : QDialog(parent), form_(form) {
    setWindowTitle(QString::fromStdString(form.caption));
    setObjectName(QString("dialog%1").arg(form.resource));
    auto* outer = new QVBoxLayout(this);
    for (const std::string& note : form.notes) outer->addWidget(new QLabel(QString::fromStdString(note)));

    auto* grid = new QGridLayout;
    outer->addLayout(grid);
    for (std::size_t k = 0; k < form.columns.size(); ++k)
        grid->addWidget(new QLabel(QString::fromStdString(form.columns[k])), 0, static_cast<int>(k));
    // Column headings take grid row 0. A field with row r therefore goes to grid row r+1 when
    // there are headings, and to row r when there are none.
    const int gridRows = form.columns.empty() ? 0 : 1;
    // Fields with a negative row are stacked one per row from grid row 100 on, which puts them
    // after gridded fields whose rows stay below that.
    int freeRow = 100;
    for (const DialogField& f : form.fields) {
        QWidget* w = nullptr;
        const QString label = QString::fromStdString(f.label);
        if (f.kind == FieldKind::Check) {
            // A gridded check box gets its label in column 0 instead, so its own text stays empty.
            auto* c = new QCheckBox(f.row >= 0 ? QString() : label);
            // Only the value "1" starts checked; any other value starts unchecked.
            c->setChecked(f.value == "1");
            checks_[f.control] = c;
            w = c;
        } else if (f.kind == FieldKind::Label) {
            w = new QLabel(QString::fromStdString(f.value));
        } else {
            auto* e = new QLineEdit(QString::fromStdString(f.value));
            if (f.maxChars > 0) e->setMaxLength(f.maxChars);
            edits_[f.control] = e;
            w = e;
        }
        w->setObjectName(QString("control%1").arg(f.control));
        // The starting value that collect compares against to set each field's changed flag.
        initial_[f.control] = f.value;
        if (f.row >= 0) {
            grid->addWidget(new QLabel(label), gridRows + f.row, 0);
            grid->addWidget(w, gridRows + f.row, f.column);
        } else {
            // A free check box already carries its label as its own text. The other kinds get a
            // label in column 0, and the widget spans columns 1 to 3.
            if (!(f.kind == FieldKind::Check) && !label.isEmpty()) grid->addWidget(new QLabel(label), freeRow, 0);
            grid->addWidget(w, freeRow++, 1, 1, 3);
        }
    }

    auto* box = new QDialogButtonBox;
    auto* ok = box->addButton(form.resource == dlg::EndDialog ? "Yes" : "OK", QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    // OK does not close the dialog by itself; tryAccept decides.
    connect(ok, &QPushButton::clicked, this, [this] { tryAccept(); });
    if (form.hasCancel) {
        auto* cancel = box->addButton("Cancel", QDialogButtonBox::RejectRole);
        connect(cancel, &QPushButton::clicked, this, [this] {
            button_ = 2;
            reject();
        });
    }
    for (const DialogButton& b : form.buttons) {
        auto* extra = box->addButton(QString::fromStdString(b.text), QDialogButtonBox::ActionRole);
        extra->setObjectName(QString("control%1").arg(b.control));
        connect(extra, &QPushButton::clicked, this, [this, id = b.control] {
            // The extra button's control number becomes run's result.
            button_ = id;
            accept();
        });
    }
    outer->addWidget(box);
}

QWidget* FormDialog::control(int id) const { return findChild<QWidget*>(QString("control%1").arg(id)); }

void FormDialog::collect() {
    for (auto& [id, e] : edits_) form_.field(id)->value = e->text().toStdString();
    // A check box writes back a one-character string, "1" or "0".
    for (auto& [id, c] : checks_) form_.field(id)->value.assign(1, c->isChecked() ? '1' : '0');
    for (DialogField& f : form_.fields) f.changed = f.value != initial_[f.control];
}

void FormDialog::tryAccept() {
    collect();
    std::string message;
    if (const DialogField* bad = firstInvalidField(form_, message)) {
        QMessageBox::warning(this, windowTitle(), QString::fromStdString(message));
        // The widget is found by its "control<n>" object name.
        if (QWidget* w = control(bad->control)) w->setFocus();
        return;
    }
    button_ = 1;
    accept();
}

int FormDialog::run() {
    // Closing with Escape or the title bar goes through reject without setting button_, so it
    // reports 2 as Cancel does.
    button_ = 2;
    exec();
    return button_;
}

}  // namespace vemto
