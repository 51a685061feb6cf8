// The three editor pictures painted by the window's QPainter canvas into a 1200 x 800 image, on
// the grid of bench/editor_pictures_grid.h, without and with 1 M geodata points, at zoom 1 and 4:
// the fastest of 5 paints per case, in milliseconds. Run on the offscreen platform:
//   QT_QPA_PLATFORM=offscreen vemto-editor-pictures
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "../editor_pictures_grid.h"
#include "platform/qpainter_canvas.h"
#include "views/picture.h"
#include "views/view_state.h"

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    std::printf("%-20s %9s %5s %10s\n", "picture", "geodata", "zoom", "ms");
    for (const int mode : {vemto::kModeGridEditor, vemto::kModeDischargeEditor, vemto::kModeRoughnessEditor})
        for (const long geodata : {0L, 1000000L}) {
            auto m = vemto::bench::largeGrid(geodata);
            for (const double zoom : {1.0, 4.0}) {
                vemto::ViewState v;
                v.display.DisplayMode = mode;
                v.display.ShowGeodata = geodata > 0;
                v.display.GeodataZMax = 97;
                v.editor.RoughnessBrushValue = 0.05;
                v.frames.GridEditorZoom = v.frames.DischargeEditorZoom = v.frames.RoughnessEditorZoom = zoom;
                double best = 1e30;
                for (int run = 0; run < 5; ++run) {
                    QImage image(1200, 800, QImage::Format_RGB32);
                    image.fill(Qt::white);
                    const auto t0 = std::chrono::steady_clock::now();
                    {
                        QPainter p(&image);
                        vemto::QPainterCanvas c(p, image.width(), image.height(), vemto::DeviceKind::Screen);
                        vemto::drawPicture(c, *m, v);
                    }
                    best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
                }
                const char* name = mode == vemto::kModeGridEditor        ? "grid editor"
                                   : mode == vemto::kModeDischargeEditor ? "discharge editor"
                                                                         : "roughness editor";
                std::printf("%-20s %9ld %5.0f %10.1f\n", name, geodata, zoom, best);
            }
        }
    return 0;
}
