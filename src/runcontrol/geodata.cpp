#include "runcontrol/geodata.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "runcontrol/text_file.h"
#include "runcontrol/formatted_reader.h"
#include "runcontrol/input_file.h"
#include "model/model.h"

namespace vemto {

namespace {

// Characters (or "geodatk" lines) a pass examines at most.
constexpr long kMaxCharacters = 500000000;
// Points per leaf of the k-d tree.
constexpr int kLeafPoints = 8;

// The file of the points: "geodata" or "geodatk" (one numbered point per line), or the partition
// file "geodata.mpi%d", read like "geodata".
struct PointFile {
    std::string name;
    bool numbered = false;
};

// True when a line of the text starts (after blanks) with E and three numbers: the file holds
// points, whatever the counting pass made of it.
bool holdsPointLine(std::string_view text) {
    for (std::size_t from = 0; from < text.size();) {
        std::size_t end = text.find('\n', from);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(from, end - from);
        from = end + 1;
        const std::size_t e = line.find_first_not_of(" \t");
        if (e == std::string_view::npos || line[e] != 'E') continue;
        int numbers = 0;
        for (std::size_t k = e + 1; numbers < 3;) {
            const std::size_t a = line.find_first_not_of(" \t\r", k);
            if (a == std::string_view::npos) break;
            const std::size_t b = std::min(line.find_first_of(" \t\r", a), line.size());
            double v = 0.0;
            if (!FormattedReader::parseReal(line.substr(a, b - a), v)) break;
            ++numbers;
            k = b;
        }
        if (numbers == 3) return true;
    }
    return false;
}

// How the counting pass ended, for the diagnostics of a file without points and of a count that
// stopped before the end of the file.
struct Count {
    int points = 0;
    int lastChar = 0;     // the last character read (the last read's result for "geodatk")
    int lastValues = -1;  // values the last read of a point yielded, -1 when there was none
    bool early = false;   // the count stopped before the end of the file with points unread
    bool atZ = false;     // it stopped at a Z that more points follow
    std::size_t stop = 0; // where it stopped: the record it could not read, or the Z
};

Count countPoints(FormattedReader& r, bool numbered) {
    Count c;
    if (numbered) {
        for (long line = 0; line < kMaxCharacters; ++line) {
            int number = 0;
            double x = 0, y = 0, z = 0;
            c.stop = r.position();
            const int got = r.scan("%d,%lf,%lf,%lf,\n", &number, &x, &y, &z);
            c.lastChar = got;
            c.lastValues = got;
            if (got != 4) {
                c.early = got != FormattedReader::kEof;
                break;
            }
            ++c.points;
        }
        return c;
    }
    for (long n = 0; n < kMaxCharacters; ++n) {
        const int ch = r.get();
        if (ch == FormattedReader::kEof) break;
        c.lastChar = ch;
        if (ch == 'Z') {
            // The end of the points; lines of points after it are not read.
            const std::size_t next = r.text().find('\n', r.position());
            c.atZ = c.early = next != std::string_view::npos && holdsPointLine(r.text().substr(next + 1));
            c.stop = r.position() - 1;
            break;
        }
        if (ch != 'E') continue;
        const std::size_t at = r.position() - 1;
        double x = 0, y = 0, z = 0;
        c.lastValues = r.scan(" %lf %lf %lf", &x, &y, &z);
        if (c.lastValues != 3) {
            c.early = true;
            c.stop = at;
            break;
        }
        ++c.points;
    }
    return c;
}

// True for a printable ASCII character, a tab or a line end.
bool isTextCharacter(int c) { return (c >= 0x20 && c < 0x7F) || c == '\t' || c == '\n' || c == '\r'; }

// The line (from 1) that holds the byte at `pos`, and the number of lines after it.
struct LineAt {
    long line = 1;
    long after = 0;
};

LineAt lineAt(std::string_view text, std::size_t pos) {
    LineAt l;
    pos = std::min(pos, text.size());
    l.line += static_cast<long>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(pos), '\n'));
    const std::size_t end = text.find('\n', pos);
    if (end != std::string_view::npos) {
        const std::string_view rest = text.substr(end + 1);
        l.after = static_cast<long>(std::count(rest.begin(), rest.end(), '\n'));
        if (!rest.empty() && rest.back() != '\n') ++l.after;
    }
    return l;
}

// The storing pass of "geodata": returns the number of points stored.
long storePoints(Model& m, FormattedReader& r, TextFile& log) {
    InputState& in = m.input;
    const double factor = m.par.GeodataScale, offset = m.par.GeodataParam2;
    long n = 0;
    for (long examined = 0; examined < kMaxCharacters; ++examined) {
        const int ch = r.get();
        if (ch == FormattedReader::kEof || ch == 'Z') break;
        if (ch == 'E') {
            double v[3] = {0.0, 0.0, 0.0};
            const int got = r.scan(" %lf %lf %lf", &v[0], &v[1], &v[2]);
            const auto k = static_cast<std::size_t>(n);
            in.GeodataX[k] = factor * v[0] + offset;
            in.GeodataY[k] = factor * v[1] + offset;
            in.GeodataZ[k] = factor * v[2] + offset;
            in.GeodataRemoved[k] = 0;
            if (got != 3) break;
            if (std::fabs(in.GeodataX[k]) > 1e12) log.printf("xg = %le\n", in.GeodataX[k]);
            ++n;
        } else if (ch == 'S') {
            std::array<double, 4>& h = in.GeodataHeader;
            if (r.scan("%lf %lf %lf %lf\n", &h[0], &h[1], &h[2], &h[3]) == 4) in.GeodataWindowSet = 1;
            if (h[0] > h[2] || h[1] > h[3]) in.GeodataWindowSet = 0;
        }
        if (n >= in.NoGeodataPoints) break;
    }
    return n;
}

// The storing pass of "geodatk": a line's point goes to the index one above the number of the line
// before (the first line's to index 0). Returns the number of points stored, or -1 after a
// number that would store a point before the first index.
long storeNumberedPoints(Model& m, FormattedReader& r, TextFile& log) {
    InputState& in = m.input;
    const long length = static_cast<long>(in.GeodataX.size());
    long next = 0;
    for (long line = 1; line <= kMaxCharacters; ++line) {
        int number = 0;
        double x = 0, y = 0, z = 0;
        if (r.scan("%d,%lf,%lf,%lf,\n", &number, &x, &y, &z) != 4) break;
        if (next < 0) {
            log.printf("Error in geodatk file: the point number on line %ld is %ld, below the first point number 0\n",
                       line - 1, next - 1);
            return -1;
        }
        if (next >= length) break;
        const auto k = static_cast<std::size_t>(next);
        in.GeodataX[k] = x;
        in.GeodataY[k] = y;
        in.GeodataZ[k] = z;
        in.GeodataRemoved[k] = 0;
        next = static_cast<long>(number) + 1;
    }
    if (next < 0) {
        log.printf("Error in geodatk file: the last point number is %ld, below the first point number 0\n", next - 1);
        return -1;
    }
    return next;
}

void dropPoints(InputState& in) {
    in.NoGeodataPoints = 0;
    in.GeodataX.clear();
    in.GeodataY.clear();
    in.GeodataZ.clear();
    in.GeodataRemoved.clear();
}

// Ends the process as the reading door ends it for a refused input, with the reason `why`.
[[noreturn]] void refuseGeodata(Model& m, const std::string& name, const std::string& why) {
    setStatus(m, inputRefusedStatus(name));
    logf(m, "Error: the file '%s' cannot be read: %s\n", name.c_str(), why.c_str());
    endProcess(m, kExitInputRefused);
}

}  // namespace

std::optional<FormattedReader> openGeodataInput(Model& m, const std::string& name) {
    try {
        return openInput(m, name, kGeodataFileBytes);
    } catch (const std::bad_alloc&) {
        std::error_code ec;
        const std::uintmax_t size = std::filesystem::file_size(m.run.file(name), ec);
        refuseGeodata(m, name,
                      ec ? std::string("there is not enough memory to hold it")
                         : format("there is not enough memory to hold its %ju bytes", size));
    }
}

double ReadGeodata(Model& m) {
    InputState& in = m.input;
    TextFile log(m.run.file("boogie.bed"), "w");
    if (!log) {
        recordWriteFailure(m, log, "boogie.bed");
        return -1;
    }

    // The file.
    PointFile file;
    std::optional<FormattedReader> r;
    if (m.par.MpiNumber == 0) {
        file = {"geodata", false};
        r = openGeodataInput(m, file.name);
        if (!r) {
            file = {"geodatk", true};
            r = openGeodataInput(m, file.name);
        }
        if (!r) {
            log.printf("Could not open file geodata/geodatak\n");
            closeOrEnd(m, log, "boogie.bed", -3);
            return -2;
        }
    } else {
        file = {format("geodata.mpi%d", m.par.MpiNumber), false};
        r = openGeodataInput(m, file.name);
        if (!r) {
            log.printf("Could not open file geodata\n");
            closeOrEnd(m, log, "boogie.bed", -3);
            return -2;
        }
    }

    // Counting pass.
    const Count count = countPoints(*r, file.numbered);
    // The count stops at the first capital E that three numbers do not follow, such as the exponent
    // of a number on the S line ("1E3"): a file of points then yields none.
    if (count.points == 0 && !file.numbered && !count.atZ && holdsPointLine(r->text())) {
        logWarning(m, format("Warning: \"%s\" holds points (lines E x y z), but none was counted: the count stops at "
                             "the first capital E that three numbers do not follow (the exponent of a number such as "
                             "1E3 on the S line); no point is used\n",
                             file.name.c_str()));
    } else if (count.early) {
        // Any other stop before the end of the file (a decimal comma, a remark that starts with E,
        // a cut line, a Z before more points) leaves the points after it unused: say where.
        const LineAt at = lineAt(r->text(), count.stop);
        const char* why = file.numbered   ? "a line that is not \"number,x,y,z,\""
                          : count.atZ     ? "the letter Z, which ends the points, with points after it"
                                          : "a capital E that three numbers do not follow (a remark starting with E, "
                                            "a decimal comma, a cut line)";
        logWarning(m, format("Warning: the count of the points of \"%s\" stopped at line %ld, at %s: %d points are "
                             "used, and the %ld lines after it were not read\n",
                             file.name.c_str(), at.line, why, count.points, at.after));
    } else if (count.points == 0) {
        logWarning(m, format("Warning: no point could be read from \"%s\" (%s): no point is used, see boogie.bed\n",
                             file.name.c_str(),
                             file.numbered ? "a point is a line \"number,x,y,z,\"" : "a point is E followed by x, y and z"));
    }
    r.reset();
    in.NoGeodataPoints = count.points;
    log.printf("Number of points in geodata file: %d\n", count.points);
    if (count.points == 0) {
        // The last character only when it is text: the end of the file, or the result of a
        // "geodatk" read, is no character and would make the log a file that is not text.
        if (isTextCharacter(count.lastChar))
            log.printf("\nProbable error in geodata file. Last read charachter: %c\n", count.lastChar);
        else
            log.printf("\nProbable error in geodata file. Last read charachter: \n");
        log.printf("Last read %d number of floating points.\n", count.lastValues);
    }

    const auto length = static_cast<std::size_t>(count.points) + kGeodataSpare;
    try {
        in.GeodataX.assign(length, 0.0);
        in.GeodataY.assign(length, 0.0);
        in.GeodataZ.assign(length, 0.0);
        in.GeodataRemoved.assign(length, 0);
    } catch (const std::bad_alloc&) {
        dropPoints(in);
        closeOrEnd(m, log, "boogie.bed", -3);
        refuseGeodata(m, file.name, format("there is not enough memory for its %d points", count.points));
    }

    // Storing pass.
    r = openGeodataInput(m, file.name);
    if (!r) {
        const char* which = file.numbered ? "geodatk" : "geodata";
        log.printf("Could not open file %s\n", which);
        setStatus(m, format("could not open file %s ", which));
        closeOrEnd(m, log, "boogie.bed", -3);
        return 0;
    }
    const long stored = file.numbered ? storeNumberedPoints(m, *r, log) : storePoints(m, *r, log);
    if (stored < 0) {
        dropPoints(in);
        closeOrEnd(m, log, "boogie.bed", -3);
        logText(m, "Error in geodatk file: a point number below 0. No points are used, see boogie.bed\n");
        return -3;
    }
    log.printf("Number of points read from geodata file: %ld\n", stored);
    closeOrEnd(m, log, "boogie.bed", -3);
    return static_cast<double>(stored);
}

double ReadGeodataOrEnd(Model& m) {
    const double read = ReadGeodata(m);
    if (read == -1) {
        setStatus(m, "cannot open file 'boogie.bed' ");
        endOnWriteFailure(m, -3);
    }
    return read;
}

// --- the k-d tree ------------------------------------------------------------------------------

GeodataIndex::GeodataIndex(const double* x, const double* y, int count) {
    if (count <= 0) return;
    // The tree is built over a permutation of the points in their own order; the coordinates are
    // then stored in the order of the leaves.
    px_.assign(x, x + count);
    py_.assign(y, y + count);
    id_.resize(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) id_[static_cast<std::size_t>(k)] = k;
    nodes_.reserve(static_cast<std::size_t>(4 * (count / kLeafPoints + 1)));
    build(0, count);
    std::vector<double> xs(px_.size()), ys(py_.size());
    for (std::size_t k = 0; k < id_.size(); ++k) {
        xs[k] = px_[static_cast<std::size_t>(id_[k])];
        ys[k] = py_[static_cast<std::size_t>(id_[k])];
    }
    px_ = std::move(xs);
    py_ = std::move(ys);
}

int GeodataIndex::build(int begin, int end) {
    // px_ and py_ are still in the points' own order here; id_[begin .. end - 1] are the node's points.
    auto X = [&](int k) { return px_[static_cast<std::size_t>(id_[static_cast<std::size_t>(k)])]; };
    auto Y = [&](int k) { return py_[static_cast<std::size_t>(id_[static_cast<std::size_t>(k)])]; };
    Node nd{X(begin), X(begin), Y(begin), Y(begin), begin, end, -1, -1};
    for (int k = begin; k < end; ++k) {
        nd.x0 = std::min(nd.x0, X(k));
        nd.x1 = std::max(nd.x1, X(k));
        nd.y0 = std::min(nd.y0, Y(k));
        nd.y1 = std::max(nd.y1, Y(k));
    }
    const int self = static_cast<int>(nodes_.size());
    nodes_.push_back(nd);
    if (end - begin <= kLeafPoints) return self;

    // Split at the median of the wider side.
    const std::vector<double>& key = nd.x1 - nd.x0 >= nd.y1 - nd.y0 ? px_ : py_;
    const int mid = begin + (end - begin) / 2;
    std::nth_element(id_.begin() + begin, id_.begin() + mid, id_.begin() + end, [&](int a, int b) {
        const double ka = key[static_cast<std::size_t>(a)], kb = key[static_cast<std::size_t>(b)];
        return ka < kb || (ka == kb && a < b);
    });
    const int left = build(begin, mid);
    const int right = build(mid, end);
    nodes_[static_cast<std::size_t>(self)].left = left;
    nodes_[static_cast<std::size_t>(self)].right = right;
    return self;
}

struct GeodataIndex::Query {
    double xg, yg;
    bool limited;
    double halfWidth;
    QuadrantNearest best;
};

void GeodataIndex::search(int node, Query& q) const {
    const Node& nd = nodes_[static_cast<std::size_t>(node)];
    // Every point of the node is at least dx away in x and dy in y: the rounding of each step is
    // monotone, so the same holds for the distances as computed below.
    const double dx = std::max({0.0, nd.x0 - q.xg, q.xg - nd.x1});
    const double dy = std::max({0.0, nd.y0 - q.yg, q.yg - nd.y1});
    if (q.limited && (dx >= q.halfWidth || dy >= q.halfWidth)) return;
    const double reach = std::sqrt(dx * dx + dy * dy);
    const bool quadrant[4] = {nd.x1 >= q.xg && nd.y1 >= q.yg, nd.x0 < q.xg && nd.y1 >= q.yg,
                              nd.x0 < q.xg && nd.y0 < q.yg,
                              (q.limited ? nd.x1 > q.xg : nd.x1 >= q.xg) && nd.y0 < q.yg};
    bool useful = false;
    for (int k = 0; k < 4; ++k) useful = useful || (quadrant[k] && reach <= q.best.distance[static_cast<std::size_t>(k)]);
    if (!useful) return;

    if (nd.left < 0) {
        for (int k = nd.begin; k < nd.end; ++k) {
            const auto s = static_cast<std::size_t>(k);
            const double ex = px_[s] - q.xg, ey = py_[s] - q.yg;
            if (q.limited && !(std::fabs(ex) < q.halfWidth && std::fabs(ey) < q.halfWidth)) continue;
            std::size_t quad = 0;
            if (px_[s] >= q.xg) {
                if (py_[s] >= q.yg) quad = 0;
                else if (q.limited && !(px_[s] > q.xg)) continue;
                else quad = 3;
            } else {
                quad = py_[s] >= q.yg ? 1 : 2;
            }
            const double d = std::sqrt(ex * ex + ey * ey);
            const int id = id_[s];
            double& bestD = q.best.distance[quad];
            int& bestId = q.best.index[quad];
            if (d < bestD || (d == bestD && bestId >= 0 && id < bestId)) {
                bestD = d;
                bestId = id;
            }
        }
        return;
    }
    // The nearer child first, so that the farther one is pruned more often.
    auto reachOf = [&](int c) {
        const Node& n = nodes_[static_cast<std::size_t>(c)];
        const double ax = std::max({0.0, n.x0 - q.xg, q.xg - n.x1});
        const double ay = std::max({0.0, n.y0 - q.yg, q.yg - n.y1});
        return ax * ax + ay * ay;
    };
    int first = nd.left, second = nd.right;
    if (reachOf(second) < reachOf(first)) std::swap(first, second);
    search(first, q);
    search(second, q);
}

QuadrantNearest GeodataIndex::nearest(double xg, double yg, bool limited, double halfWidth) const {
    Query q{xg, yg, limited, halfWidth, {}};
    if (!nodes_.empty()) search(0, q);
    return q.best;
}

// --- bedinter ----------------------------------------------------------------------------------

namespace {

// The bed level of one grid point and its bed-log lines.
void interpolatePoint(Model& m, const GeodataIndex& index, int i, int j, double exactRadius, std::string& text) {
    Grid& g = m.grid;
    const InputState& in = m.input;
    const Parameters& p = m.par;
    const bool details = p.OptionLetterF1 == 'D';
    const bool limited = p.BedInterpParam2 <= 10000.0;
    const QuadrantNearest near = index.nearest(g.GridX(i, j), g.GridY(i, j), limited, p.BedInterpParam2);

    std::array<bool, 4> found{};
    std::array<double, 4> d{}, z{};
    for (std::size_t k = 0; k < 4; ++k) {
        found[k] = near.index[k] >= 0;
        d[k] = near.distance[k];
        z[k] = found[k] ? in.GeodataZ[static_cast<std::size_t>(near.index[k])] : 0.0;
    }

    if (details) {
        for (std::size_t k : {3u, 2u, 1u, 0u}) {
            if (found[k] && d[k] < exactRadius) {
                g.GridZ(i, j, 1) = z[k];
                text += format("Using exact value for %d %d: %lf\n", i, j, z[k]);
                return;
            }
        }
        text += format("Interpolation point (%6d,%6d) from %6d %6d %6d %6d\n", i, j, near.index[0], near.index[1],
                       near.index[2], near.index[3]);
    }

    const bool pair13 = found[0] && found[2], pair24 = found[1] && found[3];
    std::array<double, 4> w{};
    double& level = g.GridZ(i, j, 1);
    if (pair13 && pair24) {
        if (p.OptionF129 == 1) {
            const double b = d[2] / (d[0] + d[2]);
            const double a = d[3] / (d[1] + d[3]);
            const double c = (d[0] + d[2]) / (d[0] + d[1] + d[2] + d[3]);
            w = {(1.0 - c) * b, c * a, (1.0 - c) * (1.0 - b), c * (1.0 - a)};
            level = (1.0 - c) * (b * z[0] + (1.0 - b) * z[2]) + c * (a * z[1] + (1.0 - a) * z[3]);
        } else {
            double sum = 0.0;
            for (std::size_t k = 0; k < 4; ++k) sum += w[k] = 1.0 / (d[k] + 1e-20);
            level = 0.0;
            for (std::size_t k = 0; k < 4; ++k) {
                w[k] /= sum;
                level += w[k] * z[k];
            }
        }
    } else if (pair13) {
        const double w1 = d[2] / (d[0] + d[2]);
        w = {w1, 0.0, 1.0 - w1, 0.0};
        level = w1 * z[0] + (1.0 - w1) * z[2];
    } else if (pair24) {
        const double w2 = d[3] / (d[1] + d[3]);
        w = {0.0, w2, 0.0, 1.0 - w2};
        level = w2 * z[1] + (1.0 - w2) * z[3];
    } else {
        const int n = static_cast<int>(std::count(found.begin(), found.end(), true));
        if (n > 0) {
            double sum = 0.0;
            for (std::size_t k = 0; k < 4; ++k)
                if (found[k]) {
                    w[k] = 1.0 / n;
                    sum += z[k];
                }
            level = sum / n;
            text += format("\nWarning, using approximate value for i,j=%d %d\n", i, j);
        } else {
            text += format("\nWarning, have not interpolated i,j=%d %d\n", i, j);
        }
    }
    if (details) {
        text += format("Details point (%d,%d) z-value: %lf ", i, j, level);
        text += format("d: %lf %lf %lf %lf, w: %lf %lf %lf %lf, zg: %lf %lf %lf %lf\n", d[0], d[1], d[2], d[3], w[0], w[1],
                       w[2], w[3], z[0], z[1], z[2], z[3]);
    }
    if (!pair13 && !pair24) text += format("Warning, scewed value for i,j=%d %d\n", i, j);
}

}  // namespace

void bedinterParBlocks(Model& m, const GeodataIndex& index, int iFirst, int iLast, int jFirst, int jLast,
                       double exactRadius, TextFile& log) {
    const int i0 = iFirst - 1, rows = iLast - i0 + 1;
    if (rows <= 0) return;
    // Each grid line collects its own lines; they are written in the order of the lines after the
    // region, so that the log does not depend on the number of threads.
    std::vector<std::string> text(static_cast<std::size_t>(rows));
#pragma omp parallel for schedule(static)
    for (int r = 0; r < rows; ++r)
        for (int j = jFirst - 1; j <= jLast; ++j)
            interpolatePoint(m, index, i0 + r, j, exactRadius, text[static_cast<std::size_t>(r)]);
    for (const std::string& t : text)
        if (!t.empty()) log.write(t.data(), t.size());
}

void loadGeodataPoints(Model& m) {
    if (m.input.NoGeodataPoints == 0 && ReadGeodataOrEnd(m) == -3) {
        setStatus(m, " Error in geodatk file ");
        endProcess(m, -5);
    }
}

int bedinter(Model& m) {
    const double exactRadius = m.par.BedInterpParam1;
    loadGeodataPoints(m);
    TextFile log(m.run.file("boogie.bed"), "a");
    if (!log) endOnUnopenedFile(m, log, "boogie.bed", "boogie.bed", -3);

    const InputState& in = m.input;
    const GeodataIndex index(in.GeodataX.data(), in.GeodataY.data(), in.NoGeodataPoints);
    Grid& g = m.grid;
    for (int b = 1; b <= g.NoBlocks; ++b) {
        const BlockRecord& r = g.Blocks[static_cast<std::size_t>(b)];
        if (r.BlockKFirst != 1 || r.BlockExtra == 1 || r.BlockLevel != 0) continue;
        // The block's grid points must lie within the structured grid.
        if (!g.GridX.contains(r.BlockIFirst - 1L, r.BlockJFirst - 1L) || !g.GridX.contains(r.BlockILast, r.BlockJLast) ||
            !g.GridZ.contains(r.BlockIFirst - 1L, r.BlockJFirst - 1L, 1) || !g.GridZ.contains(r.BlockILast, r.BlockJLast, 1)) {
            if (r.BlockIFirst <= r.BlockILast + 1 && r.BlockJFirst <= r.BlockJLast + 1)
                log.printf("Block %d lies outside the structured grid: not interpolated\n", b);
            continue;
        }
        setStatus(m, format(" Interpolating block %d ", b));
        bedinterParBlocks(m, index, r.BlockIFirst, r.BlockILast, r.BlockJFirst, r.BlockJLast, exactRadius, log);
    }
    setStatus(m, "Finished bed interpolation");
    closeOrEnd(m, log, "boogie.bed", -3);
    return 0;
}

}  // namespace vemto
