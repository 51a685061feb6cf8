/*
 * Drives the desktop main window through the `test::TestWindow` fixture, which holds the window
 * `w`, the model `m`, the view state `v` and records the command ids, log lines and exit codes the
 * window produces. Most tests set `v.display.DisplayMode`, then repaint or call a window method,
 * and read back the picture, a `RecordingCanvas` or the view state. Two tests hold `m->run.Lock`
 * on a worker thread to check that painting and model work never block the interface while a
 * computation owns the model. The last test checks a form dialog's range validation, which runs
 * inside the dialog's own modal loop.
 */
#include "platform/main_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QPageLayout>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <map>
#include <thread>

#include "app/command_table.h"
#include "desktop/desktop_support.h"
#include "platform/form_dialog.h"
#include "support/plan_grid.h"
#include "views/picture.h"
#include "views/recording_canvas.h"

namespace vemto {
namespace {

// Every accelerator reaches the command of its first entry through a real key event, menu
// mnemonics included (Alt+V, Alt+G, Alt+L); a key whose command has no handler does nothing.
TEST(DesktopWindow, EveryAcceleratorReachesItsCommand) {
    test::TestWindow t;
    // Keyed by the combined first key, so `emplace` keeps only the table's first entry when
    // several accelerators share a key.
    std::map<int, int> first;
    for (const Accelerator& a : acceleratorTable()) {
        // PortableText parses strings such as "Ctrl+Shift+X"; `seq[0]` is the first key of a
        // possibly multi-key sequence.
        const QKeySequence seq(QString::fromLatin1(a.key), QKeySequence::PortableText);
        first.emplace(seq[0].toCombined(), a.id);
    }
    for (const auto& [combined, id] : first) {
        t.commands.clear();
        const QKeyCombination k = QKeyCombination::fromCombined(combined);
        QTest::keyClick(&t.w->pictureWidget(), k.key(), k.keyboardModifiers());
        // Delivers any queued handling before `commands` is checked.
        QCoreApplication::processEvents();
        // A key is expected to record its id only when the shell has a handler for that id.
        if (t.w->shell().hasHandler(id)) EXPECT_EQ(t.commands, std::vector<int>{id}) << QKeySequence(k).toString().toStdString();
        else EXPECT_TRUE(t.commands.empty()) << id;
    }
    // The effects of a few: Alt+V vectors, Alt+G grid, Alt+L legend, Ctrl+Shift+X ends with 0.
    QTest::keyClick(&t.w->pictureWidget(), Qt::Key_V, Qt::AltModifier);
    EXPECT_EQ(t.v.display.PlotVariable, 'V');
    QTest::keyClick(&t.w->pictureWidget(), Qt::Key_G, Qt::AltModifier);
    EXPECT_EQ(t.v.display.PlotVariable, 'g');
    t.commands.clear();
    QTest::keyClick(&t.w->pictureWidget(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(t.commands, std::vector<int>{cmd::Print});
    EXPECT_EQ(t.workers.exits, std::vector<int>{0});  // from the Ctrl+Shift+X of the loop
}

TEST(DesktopWindow, PaintsWorldPointsWhereTheTransformPutsThem) {
    test::TestWindow t;
    // The point (9,9) widens the plan's extent, which sets the scale the pixel checks below depend
    // on.
    test::makePlanGrid(*t.m, {{0, 0, 1}, {8, 0, 1}, {0, 8, 1}, {9, 9, 1}});
    test::makePlanBlock(*t.m);
    t.v.display.DisplayMode = kModeMap;
    t.w->pictureWidget().repaint();
    const QImage& img = t.w->pictureWidget().picture();
    ASSERT_EQ(img.size(), QSize(400, 200));
    // The square (0,0)-(1,1) has its right edge at x = 22, from 22 units above the bottom down
    // (the map's scale bar runs at 30 units above the bottom).
    EXPECT_EQ(img.pixelColor(22, 190), QColor(Qt::black));
    // Row 200 - 22 = 178 is the square's top edge, so the edge runs from 178 down to the bottom.
    EXPECT_EQ(img.pixelColor(22, 200 - 22), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(30, 190), QColor(Qt::white));
    // Row 175 falls between the square's top (178) and the scale bar (170), so it stays white.
    EXPECT_EQ(img.pixelColor(22, 175), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(22, 170), QColor(Qt::black));
}

TEST(DesktopWindow, PdfPrintAtHalfThePrintableHeight) {
    test::TestWindow t;
    test::makePlanGrid(*t.m, {{0, 0, 1}, {9, 9, 1}});
    t.v.display.DisplayMode = kModeMap;
    QTemporaryDir dir;
    RecordingCanvas rec(400, 200, DeviceKind::Printer);
    ASSERT_TRUE(t.w->printToPdf(dir.filePath("p.pdf"), &rec));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    // This is the printable height of an A4 page at high resolution, in device pixels.
    const double printable = printer.pageLayout().paintRectPixels(printer.resolution()).height();
    EXPECT_EQ(t.v.picture.PrintScale, 0.5 * printable);
    // Twice half the printable height, so the drawing width equals the full printable height.
    EXPECT_EQ(t.v.picture.DrawWidth, 2 * t.v.picture.PrintScale);
    EXPECT_GT(QFileInfo(dir.filePath("p.pdf")).size(), 0);
    // The recording's first line moves the origin up by the print scale, which is why it is
    // negative.
    EXPECT_EQ(rec.lines().front(), "origin 0 " + std::to_string(-static_cast<int>(0.5 * printable)));
}

TEST(DesktopWindow, ClipboardCopyOfTheRoughnessEditorIsEmpty) {
    test::TestWindow t;
    test::makePlanGrid(*t.m, {{0, 0, 1}, {9, 9, 1}});
    t.v.display.DisplayMode = kModeRoughnessEditor;
    RecordingCanvas rec(400, 200, DeviceKind::Clipboard);
    ASSERT_TRUE(t.w->copyPicture({}, &rec));
    // The roughness editor draws nothing into the recording, yet the clipboard below still
    // receives both SVG and image formats.
    EXPECT_TRUE(rec.lines().empty());
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    EXPECT_TRUE(mime->hasFormat("image/svg+xml"));
    EXPECT_TRUE(mime->hasImage());
    t.v.display.DisplayMode = kModeMap;
    ASSERT_TRUE(t.w->copyPicture({}, &rec));
    EXPECT_FALSE(rec.lines().empty());
}

TEST(DesktopWindow, F112WarningComesAfterThePaintWithTheMapDrawn) {
    test::TestWindow t;
    test::makePlanGrid(*t.m, {{0, 0, 1}, {9, 9, 1}});
    test::makePlanBlock(*t.m);
    // The test expects these two settings together to raise the F112 warning when the grid editor
    // is painted.
    t.m->par.WaterLevelFromKoordina = 1;
    t.m->grid.UnstrucVersion = 2;
    t.v.display.DisplayMode = kModeGridEditor;
    t.w->pictureWidget().repaint();
    EXPECT_TRUE(t.log.empty());  // not inside the paint
    // The paint has already fallen back to the map, and the map is drawn in the same pass.
    EXPECT_EQ(t.v.display.DisplayMode, kModeMap);
    EXPECT_EQ(t.w->pictureWidget().picture().pixelColor(22, 190), QColor(Qt::black));
    // The warning is posted and only appears once events are processed.
    QCoreApplication::processEvents();
    ASSERT_FALSE(t.log.empty());
    EXPECT_EQ(t.log[0], std::string("warning \"") + kF112Message + "\"");
}

TEST(DesktopWindow, PictureStaysWhileAComputationHoldsTheModel) {
    test::TestWindow t;
    t.v.display.DisplayMode = kModeText;
    t.w->pictureWidget().repaint();
    const QImage before = t.w->pictureWidget().picture();
    std::atomic<bool> release{false};
    // The worker holds the lock and offers it to the interface between its steps until it is
    // released.
    std::thread worker([&] {
        std::unique_lock lock(t.m->run.Lock);
        while (!release) t.m->run.Lock.yieldToInterface();
    });
    while (t.m->run.Lock.try_lock() && (t.m->run.Lock.unlock(), true)) std::this_thread::yield();
    // Changing the title guarantees that the next picture differs from `before`.
    std::strcpy(t.m->par.Title.data(), " changed");
    // The paint does not wait: it keeps the last picture and asks the worker for the model.
    EXPECT_FALSE(t.w->drawNow());
    EXPECT_EQ(t.w->pictureWidget().picture(), before);
    EXPECT_TRUE(t.m->run.Lock.requested());
    // The worker lets go between its steps: the retry draws the new picture.
    for (int k = 0; k < 200 && t.w->pictureWidget().picture() == before; ++k) {
        QTest::qWait(10);
    }
    EXPECT_NE(t.w->pictureWidget().picture(), before);
    EXPECT_FALSE(t.m->run.Lock.requested());
    release = true;
    worker.join();
}

// Work on the model (an export while only a water-quality run computes) waits for the lock
// without blocking the interface, and runs once the computation lets go.
TEST(DesktopWindow, ModelWorkWaitsForTheLockWithoutBlocking) {
    test::TestWindow t;
    std::atomic<bool> release{false}, holding{false};
    // This worker only sleeps and never calls `yieldToInterface`, so the lock stays held until
    // `release` is set.
    std::thread worker([&] {
        std::unique_lock lock(t.m->run.Lock);
        holding = true;
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    while (!holding) std::this_thread::yield();
    int runs = 0;
    t.w->withModel([&] {
        EXPECT_TRUE(t.m->run.Lock.heldByThisThread());
        ++runs;
    });
    // 120 ms of event processing without a run shows the work was queued, not run and not
    // blocking.
    QTest::qWait(120);
    EXPECT_EQ(runs, 0);
    release = true;
    worker.join();
    // Waits up to 100 × 10 ms = 1 s for the queued work to run.
    for (int k = 0; k < 100 && runs == 0; ++k) QTest::qWait(10);
    EXPECT_EQ(runs, 1);
}

TEST(FormDialog, RangeFailureShowsAMessageAndFocusesTheFirstFailingField) {
    test::application();
    Model m;
    m.par.Roughness = 0.05;
    DialogForm form = waterparForm(m);
    FormDialog d(form);
    d.show();
    static_cast<QLineEdit*>(d.control(1040))->setText("0");
    static_cast<QLineEdit*>(d.control(1016))->setText("3");
    bool messageShown = false;
    // `click()` blocks in the message box's modal loop, so a timer closes the box from inside that
    // loop.
    QTimer::singleShot(100, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            messageShown = true;
            box->close();
        }
    });
    QPushButton* ok = nullptr;
    for (QPushButton* b : d.findChildren<QPushButton*>())
        if (b->text() == "OK") ok = b;
    ASSERT_NE(ok, nullptr);
    ok->click();
    EXPECT_TRUE(messageShown);
    EXPECT_TRUE(d.isVisible());  // stays open
    // The test expects focus on field 1016, which its name takes to be the first failing field.
    EXPECT_EQ(d.focusWidget(), d.control(1016));
    static_cast<QLineEdit*>(d.control(1040))->setText("7");
    static_cast<QLineEdit*>(d.control(1016))->setText("0.5");
    // With both values now accepted, the dialog closes and the form keeps the entered values.
    ok->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(form.integer(1040), 7);
    EXPECT_EQ(form.number(1016), 0.5);
}

}  // namespace
}  // namespace vemto
