#include "platform/qpainter_canvas.h"

#include <QImage>
#include <QLine>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <climits>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace vemto {

namespace {

QColor toColor(Rgb c) { return QColor(c.r, c.g, c.b); }

QPen toQPen(const Pen& pn) {
    QPen q(toColor(pn.colour));
    q.setWidth(pn.width);
    q.setCosmetic(pn.width <= 1);
    q.setStyle(pn.style == PenStyle::Dot ? Qt::DotLine : Qt::SolidLine);
    q.setCapStyle(Qt::FlatCap);
    q.setJoinStyle(Qt::MiterJoin);
    return q;
}

// Below this many calls the picture is painted by the calling thread alone.
constexpr std::size_t kCallsWorthBands = 4096;
// The most bands a picture is painted in.
constexpr int kMaxBands = 4;

// The threads that paint the bands beside the caller. They live as long as the program (the object
// is never destroyed), so each keeps what the painter caches per thread, such as its fonts, from
// picture to picture; one picture is painted at a time.
class BandThreads {
public:
    static BandThreads& instance() {
        static BandThreads* const pool = new BandThreads(kMaxBands - 1);
        return *pool;
    }
    // The bands that can be painted at once: the caller and the threads.
    int size() const { return threads_ + 1; }
    // Calls band(0) on the caller and band(1) .. band(n - 1) on the threads; returns when all ended.
    void run(int n, const std::function<void(int)>& band) {
        const std::lock_guard<std::mutex> one(runMutex_);
        {
            const std::lock_guard<std::mutex> lock(m_);
            job_ = &band;
            bands_ = n;
            pending_ = n - 1;
            ++generation_;
        }
        start_.notify_all();
        band(0);
        std::unique_lock<std::mutex> lock(m_);
        done_.wait(lock, [&] { return pending_ == 0; });
    }

private:
    explicit BandThreads(int n) {
        for (int id = 1; id <= n; ++id) {
            try {
                std::thread(&BandThreads::loop, this, id).detach();
                threads_ = id;
            } catch (const std::system_error&) {
                break;  // fewer threads: fewer bands
            }
        }
    }
    void loop(int id) {
        long seen = 0;
        std::unique_lock<std::mutex> lock(m_);
        for (;;) {
            start_.wait(lock, [&] { return generation_ != seen; });
            seen = generation_;
            if (id >= bands_) continue;
            const std::function<void(int)>& band = *job_;
            lock.unlock();
            band(id);
            lock.lock();
            if (--pending_ == 0) done_.notify_one();
        }
    }

    std::mutex runMutex_, m_;
    std::condition_variable start_, done_;
    const std::function<void(int)>* job_ = nullptr;
    int threads_ = 0, bands_ = 0, pending_ = 0;
    long generation_ = 0;
};

bool imageFormatForBands(QImage::Format f) {
    return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32_Premultiplied || f == QImage::Format_ARGB32;
}

}  // namespace

QPainterCanvas::QPainterCanvas(QPainter& painter, int width, int height, DeviceKind kind, int bands)
    : Canvas(width, height, kind), p_(painter), base_(painter.transform()), qpen_(toQPen(lastPen_)) {
    p_.setRenderHint(QPainter::Antialiasing, false);
    p_.setRenderHint(QPainter::TextAntialiasing, true);
    p_.setBrush(Qt::NoBrush);
    const QPaintDevice* dev = p_.device();
    if (bands != 1 && dev && dev->devType() == QInternal::Image && !p_.hasClipping() &&
        imageFormatForBands(static_cast<const QImage*>(dev)->format()) &&
        static_cast<const QImage*>(dev)->devicePixelRatio() == 1.0) {
        keeping_ = true;
        bands_ = bands > 0 ? bands : static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1U, static_cast<unsigned>(kMaxBands)));
        keepTransform(base_);
    }
}

const QPen& QPainterCanvas::currentPen() {
    if (!(pen() == lastPen_)) {
        lastPen_ = pen();
        qpen_ = toQPen(lastPen_);
    }
    return qpen_;
}

void QPainterCanvas::keepPen() {
    if (pens_.empty() || !(pen() == lastPen_)) {
        pens_.push_back(currentPen());
        canvasPens_.push_back(lastPen_);
    }
}

void QPainterCanvas::usePen() {
    if (painterHasPen_ && painterPen_ == pen()) return;
    p_.setPen(currentPen());
    painterPen_ = pen();
    painterHasPen_ = true;
}

void QPainterCanvas::useWhiteBrush(QPainter& p, bool& white) const {
    if (white) return;
    p.setBrush(Qt::white);
    white = true;
}

const QPoint* QPainterCanvas::toPoints(std::span<const Point> pts) {
    scratch_.resize(pts.size());
    for (std::size_t k = 0; k < pts.size(); ++k) scratch_[k] = QPoint(pts[k].x, pts[k].y);
    return scratch_.data();
}

void QPainterCanvas::onWindowOrg(Point o) {
    const QTransform t = QTransform::fromTranslate(-o.x, -o.y) * base_;
    if (keeping_)
        keepTransform(t);
    else
        p_.setTransform(t);
}

void QPainterCanvas::keepTransform(const QTransform& t) {
    transforms_.push_back(t);
    rowsKnown_ = t.type() <= QTransform::TxTranslate && t.dy() > -1e9 && t.dy() < 1e9;
    rowShift_ = t.dy();
}

void QPainterCanvas::keep(Kind kind, std::span<const Point> pts, int pen) {
    Call c{kind,
           pen,
           static_cast<int>(transforms_.size()) - 1,
           static_cast<int>(points_.size()),
           static_cast<int>(pts.size()),
           INT_MIN,
           INT_MAX};
    // Rows reached: the points' rows widened by the pen (a curve stays within its control points).
    if (kind != Kind::Text && !pts.empty() && rowsKnown_) {
        int lo = INT_MAX, hi = INT_MIN;
        for (const Point& q : pts) lo = std::min(lo, q.y), hi = std::max(hi, q.y);
        const int margin = 2 + lastPen_.width;
        if (lo > -1000000000 && hi < 1000000000) {
            c.top = static_cast<int>(lo + rowShift_) - margin;
            c.bottom = static_cast<int>(hi + rowShift_) + margin;
        }
    }
    // The filled outline of a wide pen is rasterised within the clip, not the whole image.
    if (kind != Kind::Text && lastPen_.width > 1) wide_ = true;
    for (const Point& q : pts) points_.emplace_back(q.x, q.y);
    calls_.push_back(c);
}

void QPainterCanvas::drawLine(Point a, Point b) {
    if (!keeping_) {
        usePen();
        p_.drawLine(a.x, a.y, b.x, b.y);
        return;
    }
    keepPen();
    const Point pts[2] = {a, b};
    keep(Kind::Line, pts, static_cast<int>(pens_.size()) - 1);
}

void QPainterCanvas::drawPolyline(std::span<const Point> pts) {
    if (!keeping_) {
        usePen();
        p_.drawPolyline(toPoints(pts), static_cast<int>(pts.size()));
        return;
    }
    keepPen();
    keep(Kind::Polyline, pts, static_cast<int>(pens_.size()) - 1);
}

void QPainterCanvas::drawPolygon(std::span<const Point> pts) {
    if (!keeping_) {
        if (sprites_.draw(p_, pts, pen(), [this] { return currentPen(); })) return;  // a small mark: copied from its image
        usePen();
        useWhiteBrush(p_, whiteBrush_);
        p_.drawPolygon(toPoints(pts), static_cast<int>(pts.size()));
        return;
    }
    keepPen();
    keep(Kind::Polygon, pts, static_cast<int>(pens_.size()) - 1);
}

void QPainterCanvas::drawBezier(std::span<const Point> pts) {
    if (!keeping_) {
        QPainterPath path(QPointF(pts[0].x, pts[0].y));
        for (std::size_t k = 1; k + 2 < pts.size(); k += 3)
            path.cubicTo(pts[k].x, pts[k].y, pts[k + 1].x, pts[k + 1].y, pts[k + 2].x, pts[k + 2].y);
        p_.strokePath(path, currentPen());
        return;
    }
    keepPen();
    keep(Kind::Bezier, pts, static_cast<int>(pens_.size()) - 1);
}

void QPainterCanvas::drawText(Point p, std::string_view text) {
    const QString s = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    if (!keeping_) {
        p_.setPen(toColor(textColor()));
        painterHasPen_ = false;
        p_.drawText(QRect(p.x, p.y, 100000, 100000), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, s);
        return;
    }
    // A text keeps its colour as a pen of its own and its string in place of points.
    pens_.push_back(QPen(toColor(textColor())));
    canvasPens_.push_back(Pen{PenStyle::Solid, -1, {}});
    lastPen_ = Pen{PenStyle::Solid, -1, {}};  // the next line's pen is kept anew
    const Point at[1] = {p};
    keep(Kind::Text, at, static_cast<int>(pens_.size()) - 1);
    calls_.back().count = static_cast<int>(texts_.size());
    texts_.push_back(s);
}

// Paints the kept calls that reach device rows top..bottom, in their order. Each line is a call of
// its own: the painter's line stroker joins the lines of one call (a pixel shared by two of them is
// painted once, a gap between them filled), which would change the picture.
void QPainterCanvas::paint(QPainter& p, int top, int bottom) const {
    int pen = -1, transform = -1;
    bool white = false;
    for (const Call& c : calls_) {
        if (c.bottom < top || c.top > bottom) continue;
        if (c.transform != transform) p.setTransform(transforms_[static_cast<std::size_t>(c.transform)]);
        if (c.pen != pen) p.setPen(pens_[static_cast<std::size_t>(c.pen)]);
        pen = c.pen, transform = c.transform;
        const QPoint* q = points_.data() + c.first;
        switch (c.kind) {
        case Kind::Line: p.drawLine(q[0], q[1]); break;
        case Kind::Polyline: p.drawPolyline(q, c.count); break;
        case Kind::Polygon:
            // Painted on one thread without clipping, a small mark is copied from its image.
            if (&p == &p_ && c.count <= 8) {
                std::array<Point, 8> at;
                for (int k = 0; k < c.count; ++k) at[static_cast<std::size_t>(k)] = {q[k].x(), q[k].y()};
                const QPen& qp = pens_[static_cast<std::size_t>(c.pen)];
                if (sprites_.draw(p, std::span<const Point>(at.data(), static_cast<std::size_t>(c.count)),
                                  canvasPens_[static_cast<std::size_t>(c.pen)], [&qp] { return qp; }))
                    break;
            }
            useWhiteBrush(p, white);
            p.drawPolygon(q, c.count);
            break;
        case Kind::Bezier: {
            QPainterPath path(q[0]);
            for (int k = 1; k + 2 < c.count; k += 3) path.cubicTo(q[k], q[k + 1], q[k + 2]);
            p.strokePath(path, p.pen());
            break;
        }
        case Kind::Text:
            p.drawText(QRect(q[0].x(), q[0].y(), 100000, 100000), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                       texts_[static_cast<std::size_t>(c.count)]);
            break;
        }
    }
}

QPainterCanvas::~QPainterCanvas() {
    if (!keeping_ || calls_.empty()) {
        if (whiteBrush_) p_.setBrush(Qt::NoBrush);
        return;
    }
    QImage& image = *static_cast<QImage*>(p_.device());
    const int rows = image.height();
    int bands = wide_ || calls_.size() < kCallsWorthBands
                    ? 1
                    : std::clamp(std::min(bands_, BandThreads::instance().size()), 1, std::max(1, rows));
    const auto bandRows = [&](int b, int n) {
        return std::pair<int, int>(static_cast<int>(static_cast<long>(rows) * b / n),
                                   static_cast<int>(static_cast<long>(rows) * (b + 1) / n) - 1);
    };
    if (bands > 1) {
        // Bands pay off when they share the calls, not when nearly all calls reach one band (a
        // picture in a strip of rows, such as a flat profile).
        std::vector<std::size_t> load(static_cast<std::size_t>(bands), 0);
        const auto bandOf = [&](int row) {
            return static_cast<int>(std::clamp(static_cast<long>(row), 0L, static_cast<long>(rows) - 1) * bands / rows);
        };
        for (const Call& c : calls_)
            for (int b = bandOf(c.top); b <= bandOf(c.bottom); ++b) ++load[static_cast<std::size_t>(b)];
        if (*std::max_element(load.begin(), load.end()) * 10 > calls_.size() * 9) bands = 1;
    }
    if (bands == 1) {
        paint(p_, INT_MIN, INT_MAX);
        p_.setBrush(Qt::NoBrush);
        p_.setTransform(transforms_.back());
        return;
    }
    // Each band paints through a painter of its own on an image that shares the pixels of the whole
    // picture, clipped to its rows in device coordinates.
    uchar* bits = image.bits();
    const auto band = [&](int b) {
        const auto [top, bottom] = bandRows(b, bands);
        QImage view(bits, image.width(), image.height(), image.bytesPerLine(), image.format());
        QPainter p(&view);
        p.setRenderHints(p_.renderHints());
        p.setFont(p_.font());
        p.setCompositionMode(p_.compositionMode());
        p.setOpacity(p_.opacity());
        p.setBrush(Qt::NoBrush);
        p.setClipRect(QRect(0, top, image.width(), bottom - top + 1));
        paint(p, top, bottom);
    };
    BandThreads::instance().run(bands, band);
    p_.setTransform(transforms_.back());
}

}  // namespace vemto
