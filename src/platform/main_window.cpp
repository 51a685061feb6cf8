/*
 * Holds the Qt main window and its picture widget, which connect the Shell to the screen, the
 * printers, the clipboard and scripted runs. Every drawing and every queued piece of model work
 * first takes the model's run lock. When a computation holds the lock, the picture and menus stay
 * as they were, and a single-shot 50 ms timer tries again. Menus and accelerators are built once;
 * applyMenuState then copies the Shell's menu state onto them. Key presses found in the
 * accelerator table are caught by an application-wide event filter before Qt's shortcuts. With a
 * script log set, dialogs, warnings and prints are logged and answered from queued answers instead
 * of being shown.
 */
#include "platform/main_window.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QMimeData>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSettings>
#include <QSvgGenerator>
#include <QThread>

#include <cstdio>

#include "model/model.h"
#include "platform/form_dialog.h"
#include "platform/qpainter_canvas.h"
#include "runcontrol/text_file.h"
#include "views/picture.h"
#include "views/recording_canvas.h"
#include "views/view_state.h"

namespace vemto {

namespace {

constexpr const char* kCaption = "VEMTO 2 for Windows";

// A key press as one number: the key with its modifiers (keypad flag dropped).
int keyCode(const QKeyEvent* e) {
    // Only these four modifiers are kept, so a keypad key gives the same number as its
    // main-keyboard twin and matches the keys_ entries made from the accelerator texts.
    const Qt::KeyboardModifiers mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    return QKeyCombination(mods, static_cast<Qt::Key>(e->key())).toCombined();
}

// Texts of the dumps: double quotes and backslashes escaped, a tab as \t.
std::string dumpQuoted(const std::string& s) {
    // For example, a, then a tab, then "b gives "a\t\"b" with the outer quotes added.
    std::string out = "\"";
    for (char c : s) {
        if (c == '\t') out += "\\t";
        else if (c == '"' || c == '\\') out += std::string("\\") + c;
        else out += c;
    }
    return out + "\"";
}

}  // namespace

PictureWidget::PictureWidget(DesktopWindow& w) : QWidget(&w), w_(w) {
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent fills the whole rectangle itself, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureWidget::paintEvent(QPaintEvent*) {
    // A paint that does not follow a freshly handed-over picture draws one first. If that drawing
    // fails, the last image is painted again.
    if (!fresh_) w_.drawNow();
    fresh_ = false;
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.drawImage(0, 0, picture_);
}

void PictureWidget::mousePressEvent(QMouseEvent* e) {
    // Only the left button reaches the shell. After any press, a redraw that the shell asked for
    // is drawn and shown at once.
    if (e->button() == Qt::LeftButton) w_.shell().mouseDown(e->position().toPoint().x(), e->position().toPoint().y(), width(), height());
    w_.showAskedRedraw();
}

void PictureWidget::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) w_.shell().mouseUp(e->position().toPoint().x(), e->position().toPoint().y());
    w_.showAskedRedraw();
}

DesktopWindow::DesktopWindow(Model& m, ViewState& v, WorkerServices workers) : m_(m), v_(v) {
    m_.run.InterfaceThread = std::this_thread::get_id();
    shell_ = std::make_unique<Shell>(m, v, *this, std::move(workers));
    setWindowTitle(kCaption);
    picture_ = new PictureWidget(*this);
    setCentralWidget(picture_);
    picture_->setFocus();
    resize(800, 600);
    buildMenus();
    // The retry timer is single-shot: every failed lock restarts it, so one retry runs 50 ms after
    // the latest failure.
    retry_.setSingleShot(true);
    retry_.setInterval(50);
    // A drawing or model work that found the model held by a computation is tried again here; the
    // picture is made at once, so that the computation is not kept waiting for the next paint.
    connect(&retry_, &QTimer::timeout, this, [this] {
        // Queued model work runs first, so the picture drawn next shows its effect.
        pumpPending();
        if (drawNow()) picture_->update();
    });
    qApp->installEventFilter(this);
}

DesktopWindow::~DesktopWindow() { qApp->removeEventFilter(this); }

void DesktopWindow::buildMenus() {
    for (const MenuNode& top : vemto::menuBar()) {
        QMenu* menu = QMainWindow::menuBar()->addMenu(QString::fromStdString(top.text));
        topMenus_.push_back(menu);
        std::function<void(QMenu*, const std::vector<MenuNode>&)> fill = [&](QMenu* into, const std::vector<MenuNode>& nodes) {
            for (const MenuNode& n : nodes) {
                if (n.separator) into->addSeparator();
                else if (n.popup()) fill(into->addMenu(QString::fromStdString(n.text)), n.children);
                else {
                    QAction* a = into->addAction(QString::fromStdString(n.text));
                    a->setData(n.id);
                    // A command without a shell handler stays disabled.
                    a->setEnabled(shell_->hasHandler(n.id));
                    connect(a, &QAction::triggered, this, [this, id = n.id] { shell_->execute(id); });
                    // When an id appears in several menu entries, the first action is the one kept
                    // for state updates and accelerators.
                    if (!actions_.count(n.id)) actions_[n.id] = a;
                }
            }
        };
        fill(menu, top.children);
    }
    QMainWindow::menuBar()->addSeparator();
    // Accelerators: the first entry of a key applies. They are handled before Qt's shortcuts and
    // menu mnemonics (see eventFilter), so Alt+V, Alt+G and Alt+L give their commands.
    for (const Accelerator& acc : acceleratorTable()) {
        // An accelerator text that does not parse as a key is skipped.
        const QKeySequence seq(QString::fromLatin1(acc.key), QKeySequence::PortableText);
        if (seq.isEmpty()) continue;
        // emplace keeps an existing entry, so the first table entry of a key wins.
        keys_.emplace(seq[0].toCombined(), acc.id);
        // A command reached only by a key gets a hidden action, so it is triggered and enabled the
        // same way as a menu command.
        if (!actions_.count(acc.id)) {
            auto* a = new QAction(this);
            a->setData(acc.id);
            a->setEnabled(shell_->hasHandler(acc.id));
            connect(a, &QAction::triggered, this, [this, id = acc.id] { shell_->execute(id); });
            actions_[acc.id] = a;
        }
    }
}

QAction* DesktopWindow::action(int id) const {
    const auto it = actions_.find(id);
    return it == actions_.end() ? nullptr : it->second;
}

std::string DesktopWindow::shortcutOf(int id) const {
    for (const Accelerator& acc : acceleratorTable())
        if (acc.id == id) {
            // Only when the key reaches this command (the earlier entry of a doubled key wins).
            const QKeySequence seq(QString::fromLatin1(acc.key), QKeySequence::PortableText);
            const auto it = keys_.find(seq[0].toCombined());
            if (it != keys_.end() && it->second == id) return seq.toString(QKeySequence::PortableText).toStdString();
        }
    return {};
}

bool DesktopWindow::eventFilter(QObject* o, QEvent* e) {
    if (e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress) return false;
    auto* w = qobject_cast<QWidget*>(o);
    // The filter sees every object in the application; keys in other windows, such as dialogs,
    // pass through.
    if (!w || w->window() != this) return false;
    const auto it = keys_.find(keyCode(static_cast<QKeyEvent*>(e)));
    if (it == keys_.end()) return false;
    if (e->type() == QEvent::ShortcutOverride) {
        e->accept();  // the key comes as a key press, not as a shortcut or mnemonic
        return true;
    }
    if (QAction* a = action(it->second)) a->trigger();
    return true;
}

void DesktopWindow::applyMenuState() {
    const MenuBarState& s = shell_->menu();
    for (std::size_t pos = 0; pos < topMenus_.size() && pos < s.top.size(); ++pos) {
        QAction* a = topMenus_[pos]->menuAction();
        a->setText(QString::fromStdString(s.top[pos].caption));
        a->setEnabled(s.top[pos].enabled);
        // An empty caption hides the top menu.
        a->setVisible(!s.top[pos].caption.empty());
    }
    for (const auto& [id, item] : s.items)
        if (QAction* a = action(id)) {
            a->setText(QString::fromStdString(item.text));
            a->setEnabled(item.enabled && shell_->hasHandler(id));
            // An item becomes checkable the first time it is checked and stays checkable
            // afterwards.
            if (item.checked) a->setCheckable(true);
            a->setChecked(item.checked);
        }
}

std::string DesktopWindow::menuDump() const {
    std::string out = "caption " + dumpQuoted(windowTitle().toStdString()) + "\n";
    out += "closebox " + std::to_string(windowFlags().testFlag(Qt::WindowCloseButtonHint) ? 1 : 0) + "\n";
    const MenuBarState& s = shell_->menu();
    for (std::size_t pos = 0; pos < s.top.size(); ++pos)
        out.append("top ").append(std::to_string(pos)).append(" ").append(dumpQuoted(s.top[pos].caption))
            .append(s.top[pos].enabled ? " 1\n" : " 0\n");
    for (const MenuNode* n : menuItems()) {
        const QAction* a = action(n->id);
        std::string text = n->text;
        // A state item can change the text and can disable a command, but it never enables one
        // that has no handler.
        bool enabled = shell_->hasHandler(n->id);
        if (const auto it = s.items.find(n->id); it != s.items.end()) {
            text = it->second.text;
            enabled = enabled && it->second.enabled;
        }
        out.append("item ").append(std::to_string(n->id)).append(" ").append(dumpQuoted(text));
        out.append(enabled ? " 1" : " 0").append(a && a->isChecked() ? " 1" : " 0");
        if (const std::string key = shortcutOf(n->id); !key.empty()) out.append(" ").append(dumpQuoted(key));
        out.append("\n");
    }
    return out;
}

bool DesktopWindow::lockModel(int waitMs) {
    QElapsedTimer t;
    t.start();
    // The lock is polled every 5 ms until waitMs runs out. With waitMs 0 there is exactly one try.
    // The request is raised once and stays raised after a failure, until the next successful
    // unlockModel withdraws it.
    while (!m_.run.Lock.try_lock()) {
        if (!requesting_) {
            m_.run.Lock.request();
            requesting_ = true;
        }
        if (t.elapsed() >= waitMs) return false;
        QThread::msleep(5);
    }
    return true;
}

void DesktopWindow::unlockModel() {
    m_.run.Lock.unlock();
    if (requesting_) {
        m_.run.Lock.withdraw();
        requesting_ = false;
    }
}

bool DesktopWindow::drawNow() {
    shell_->applyControlOnce();
    if (!lockModel(0)) {
        retry_.start();  // keep the last picture and menus; try again shortly
        return false;
    }
    // Cleared only once the lock is held, so a failed draw leaves the asked-for redraw pending.
    redrawAsked_ = false;
    rewriteMenuBar(shell_->menu(), m_, v_);
    applyMenuState();
    QImage image(picture_->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    const char* warning = nullptr;
    {
        QPainter p(&image);
        QPainterCanvas c(p, image.width(), image.height(), DeviceKind::Screen);
        // A true result from drawScreen means the F112 message. Otherwise the picture warning is
        // given at most once until the next redrawAll.
        if (drawScreen(c, m_, v_)) {
            warning = kF112Message;
        } else if (!pictureWarned_) {
            warning = pictureWarning(m_, v_);
            pictureWarned_ = warning != nullptr;
        }
    }
    unlockModel();
    picture_->setPicture(std::move(image), true);
    // A warning found while drawing is shown after the paint, never inside it.
    if (warning) QMetaObject::invokeMethod(this, [this, warning] { shell_->warn(warning); }, Qt::QueuedConnection);
    return true;
}

bool DesktopWindow::drawScreenOn(Canvas& c, int waitMs) {
    if (!lockModel(waitMs)) return false;
    drawScreen(c, m_, v_);
    unlockModel();
    return true;
}

void DesktopWindow::showAskedRedraw() {
    // repaint paints immediately, unlike update in redrawAll, which waits for the event loop.
    if (redrawAsked_ && drawNow()) picture_->repaint();
}

void DesktopWindow::redrawAll() {
    redrawAsked_ = true;
    pictureWarned_ = false;
    picture_->stale();
    picture_->update();
}

void DesktopWindow::withModel(std::function<void()> fn) {
    pending_.push_back(std::move(fn));
    pumpPending();
}

void DesktopWindow::pumpPending() {
    if (pending_.empty()) return;
    if (!lockModel(0)) {
        retry_.start();
        return;
    }
    // The list is taken out before the work runs. Work queued from inside it waits for the next
    // withModel call or timer retry.
    auto work = std::move(pending_);
    pending_.clear();
    for (auto& fn : work) fn();
    unlockModel();
    // Every batch of model work ends with a full redraw and allows the picture warning again.
    redrawAll();
}

void DesktopWindow::setScripted(std::function<void(const std::string&)> log) { log_ = std::move(log); }

int DesktopWindow::scriptedDialog(DialogForm& form) {
    if (form.resource == dlg::Warning) {
        // A warning form carries its text in the first field; it is recorded and answered 1
        // without using any queued answer.
        const std::string text = form.fields.empty() ? std::string() : form.fields[0].value;
        boxes_.push_back(text);
        log_("warning " + dumpQuoted(text));
        return 1;
    }
    log_("dialog " + std::to_string(form.resource) + " shown");
    // Answers are used in order. An answer with values sets them and is checked: a refused one is
    // logged and the next answer is tried. Running out of answers counts as Cancel (2).
    while (!answers_.empty()) {
        DialogAnswer a = std::move(answers_.front());
        answers_.pop_front();
        if (a.kind == DialogAnswer::Cancel) return 2;
        if (a.kind == DialogAnswer::Button) return a.button;
        for (const auto& [control, value] : a.values) form.set(control, value);
        std::string message;
        if (const DialogField* bad = firstInvalidField(form, message)) {
            log_("refused " + std::to_string(form.resource) + " " + std::to_string(bad->control));
            continue;  // the dialog stays open for the next answer
        }
        return 1;
    }
    return 2;
}

int DesktopWindow::runDialog(DialogForm& form) {
    if (log_) return scriptedDialog(form);
    FormDialog d(form, this);
    return d.run();
}

bool DesktopWindow::printOn(QPrinter& printer, Canvas* record) {
    QPainter p;
    if (!p.begin(&printer)) return false;
    // The printable page height in device pixels lets drawPrinted lay out the page.
    const double printable = printer.pageLayout().paintRectPixels(printer.resolution()).height();
    // Printing waits up to 10 seconds for a computation to release the model.
    if (!lockModel(10000)) return false;
    // The printed canvas takes the on-screen picture's size as its logical size.
    QPainterCanvas c(p, picture_->width(), picture_->height(), DeviceKind::Printer);
    drawPrinted(c, m_, v_, printable);
    if (record) drawPrinted(*record, m_, v_, printable);
    unlockModel();
    return true;
}

bool DesktopWindow::printToPdf(const QString& file, Canvas* record) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setPageSize(QPageSize(QPageSize::A4));
    return printOn(printer, record);
}

void DesktopWindow::onInterfaceThread(std::function<void()> fn) {
    // Queued, so fn runs later in this window's event loop on the interface thread, whatever
    // thread called.
    QMetaObject::invokeMethod(this, std::move(fn), Qt::QueuedConnection);
}

void DesktopWindow::wake() {
    QMetaObject::invokeMethod(this, [this] {
        if (waker_) waker_();
    }, Qt::QueuedConnection);
}

void DesktopWindow::showEnd(const std::string& text) {
    std::fprintf(stderr, "vemto: %s\n", text.c_str());
    std::fflush(stderr);
    // In a scripted run the text goes only to stderr, and no dialog waits for an answer.
    if (log_) return;  // scripted: stderr is what the script reads
    DialogForm f = warningForm(text);
    runDialog(f);
}

// Scripted use: the print goes into a PDF file of its own in the temporary folder, named in the
// state dump.
void DesktopWindow::printScripted(const char* dialog) {
    log_(std::string("dialog ") + dialog + " shown");
    const QString file = QDir::temp().filePath(
        QString("vemto-print-%1-%2.pdf").arg(QCoreApplication::applicationPid()).arg(prints_.size() + 1));
    if (printToPdf(file)) prints_.push_back(file.toStdString());
}

void DesktopWindow::print() {
    if (log_) return printScripted("print");
    // One printer object is created and kept, so choices made in setup or the print dialog carry
    // over to later prints.
    if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintDialog d(printer_.get(), this);
    if (d.exec() == QDialog::Accepted) printOn(*printer_);
}

void DesktopWindow::printPreview() {
    if (log_) return printScripted("print preview");
    if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintPreviewDialog d(printer_.get(), this);
    // The preview asks for a fresh rendering whenever it needs pages.
    connect(&d, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* pr) { printOn(*pr); });
    d.exec();
}

void DesktopWindow::printSetup() {
    if (log_) return log_("dialog print setup shown");
    if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPageSetupDialog d(printer_.get(), this);
    d.exec();
}

bool DesktopWindow::copyPicture(const QString& svgFile, Canvas* record) {
    const QSize size = picture_->size();
    // One lock covers both the SVG and the bitmap drawing, so the two clipboard formats show the
    // same state.
    if (!lockModel(10000)) return false;
    QByteArray svg;
    {
        QBuffer buffer(&svg);
        buffer.open(QIODevice::WriteOnly);
        QSvgGenerator gen;
        gen.setOutputDevice(&buffer);
        gen.setSize(size);
        gen.setViewBox(QRect(QPoint(0, 0), size));
        QPainter p(&gen);
        QPainterCanvas c(p, size.width(), size.height(), DeviceKind::Clipboard);
        drawClipboard(c, m_, v_);
    }
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        QPainterCanvas c(p, size.width(), size.height(), DeviceKind::Clipboard);
        drawClipboard(c, m_, v_);
    }
    if (record) drawClipboard(*record, m_, v_);
    unlockModel();
    auto* mime = new QMimeData;
    mime->setData("image/svg+xml", svg);
    mime->setImageData(image);
    // The clipboard takes ownership of the mime data.
    QApplication::clipboard()->setMimeData(mime);
    if (!svgFile.isEmpty()) {
        TextFile f(svgFile.toStdString(), "wb");
        f.write(svg.constData(), static_cast<std::size_t>(svg.size()));
        // Only the SVG file can make this fail; the clipboard has already been set by then.
        if (!f.close()) return false;
    }
    return true;
}

void DesktopWindow::copyToClipboard() { copyPicture(); }

void DesktopWindow::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    // The window's place and size are kept in the settings ("VEMTO 2"); the process ends without
    // a chance to save them later.
    if (!log_ && isVisible()) QSettings().setValue("geometry", saveGeometry());
}

void DesktopWindow::closeEvent(QCloseEvent* e) {
    // The close box opens the exit dialog, which ends the process or leaves the window open.
    e->ignore();
    shell_->execute(cmd::Exit);
}

}  // namespace vemto
