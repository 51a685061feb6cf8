// The main window of the desktop program: the menu bar and accelerators built from the command
// table, the picture widget that draws the current picture (keeping the last picture while a
// computation holds the model), printing, print preview, the clipboard copy, and the dialogs. It
// implements the shell's UiServices; in scripted use (vemto --render) the dialogs are answered by
// the script and logged instead of shown.
#pragma once

#include <QImage>
#include <QMainWindow>
#include <QTimer>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/shell.h"
#include "views/canvas.h"

class QAction;
class QMenu;
class QPrinter;

namespace vemto {

struct Model;
struct ViewState;
class DesktopWindow;

class PictureWidget : public QWidget {
public:
    explicit PictureWidget(DesktopWindow& w);
    const QImage& picture() const { return picture_; }
    // A new picture; fresh: the next paint shows it without drawing again.
    void setPicture(QImage image, bool fresh) {
        picture_ = std::move(image);
        fresh_ = fresh;
    }
    // The state changed: the next paint draws anew.
    void stale() { fresh_ = false; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    DesktopWindow& w_;
    QImage picture_;
    bool fresh_ = false;
};

// A scripted answer to the next modal dialog.
struct DialogAnswer {
    enum Kind { Accept, Cancel, Button } kind = Cancel;
    std::vector<std::pair<int, std::string>> values;  // Accept: control = value
    int button = 0;                                   // Button: the control
};

class DesktopWindow : public QMainWindow, public UiServices {
public:
    DesktopWindow(Model& m, ViewState& v, WorkerServices workers);
    ~DesktopWindow() override;

    Shell& shell() { return *shell_; }
    PictureWidget& pictureWidget() { return *picture_; }
    // The action of a command (menu item or accelerator), nullptr when it has none.
    QAction* action(int id) const;
    // The first accelerator key of a command in Qt's portable notation, "" when it has none.
    std::string shortcutOf(int id) const;

    // The screen drawing (OnDraw): menu rewrite, then the picture under the model lock into the
    // widget's picture; when the lock is held by a computation the last picture stays and the
    // drawing is tried again shortly. True when drawn.
    bool drawNow();
    // After a mouse button event: the redraw it asked for is drawn and shown at once, before the
    // event handler returns, so that the next click converts with the new picture's transform.
    void showAskedRedraw();
    // Draws the screen picture on another canvas under the model lock (waiting for it at most
    // waitMs, keeping the interface's events going); false when the model stayed busy.
    bool drawScreenOn(Canvas& c, int waitMs = 10000);
    // Prints the picture into a PDF file (A4) and, when given, records what was drawn.
    bool printToPdf(const QString& file, Canvas* record = nullptr);
    // The clipboard copy: SVG and PNG on the clipboard; the SVG also into the file when given,
    // and the drawing recorded when asked.
    bool copyPicture(const QString& svgFile = {}, Canvas* record = nullptr);
    // The menu dump: caption, close box, top-level entries, items.
    std::string menuDump() const;

    // Scripted use: dialogs are answered from this queue and logged through the log function.
    void setScripted(std::function<void(const std::string&)> log);
    void queueAnswer(DialogAnswer a) { answers_.push_back(std::move(a)); }

    // UiServices.
    void redrawAll() override;
    int runDialog(DialogForm& form) override;
    void withModel(std::function<void()> fn) override;
    void print() override;
    void printPreview() override;
    void printSetup() override;
    void copyToClipboard() override;
    void onInterfaceThread(std::function<void()> fn) override;
    void wake() override;
    void showEnd(const std::string& text) override;

    // Called on the interface thread after every wake(): the waits of the render command.
    void setWaker(std::function<void()> fn) { waker_ = std::move(fn); }
    // Scripted use: the texts of the message boxes shown and the files the print commands wrote,
    // in their order.
    const std::vector<std::string>& boxesShown() const { return boxes_; }
    const std::vector<std::string>& printsMade() const { return prints_; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildMenus();
    void applyMenuState();
    bool lockModel(int waitMs);
    void unlockModel();
    void pumpPending();
    // Draws the picture on the printer at half its printable height (PrintScale).
    bool printOn(QPrinter& printer, Canvas* record = nullptr);
    int scriptedDialog(DialogForm& form);
    void printScripted(const char* dialog);

    Model& m_;
    ViewState& v_;
    std::unique_ptr<Shell> shell_;
    PictureWidget* picture_ = nullptr;
    std::vector<QMenu*> topMenus_;
    std::map<int, QAction*> actions_;
    std::map<int, int> keys_;  // key combination -> command (first accelerator entry)
    bool requesting_ = false;
    QTimer retry_;
    // A picture's own warning (pictureWarning) is shown once per requested redraw, not again when
    // the closed warning box uncovers the picture.
    bool pictureWarned_ = false;
    bool redrawAsked_ = false;  // redrawAll was called and no drawing has been made since
    std::vector<std::function<void()>> pending_;
    std::unique_ptr<QPrinter> printer_;
    std::function<void(const std::string&)> log_;
    std::deque<DialogAnswer> answers_;
    std::function<void()> waker_;
    std::vector<std::string> boxes_;
    std::vector<std::string> prints_;
};

}  // namespace vemto
