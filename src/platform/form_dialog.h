// A modal Qt dialog built from a DialogForm: labels, line edits (with length limits) and check
// boxes in the form's order or grid, OK and Cancel and the form's extra buttons. OK checks the
// ranges: the first failing field gets a message box and the focus, and the dialog stays open.
#pragma once

#include <QDialog>
#include <map>

#include "app/dialog_forms.h"

class QAbstractButton;
class QLineEdit;
class QCheckBox;

namespace vemto {

class FormDialog : public QDialog {
public:
    FormDialog(DialogForm& form, QWidget* parent = nullptr);
    // Shows the dialog modally; returns the button that closed it (1 OK, 2 Cancel, or an extra
    // button's control number).
    int run();
    // The widget of a control (for tests).
    QWidget* control(int id) const;

private:
    void collect();
    void tryAccept();

    DialogForm& form_;
    std::map<int, QLineEdit*> edits_;
    std::map<int, QCheckBox*> checks_;
    std::map<int, std::string> initial_;
    int button_ = 2;
};

}  // namespace vemto
