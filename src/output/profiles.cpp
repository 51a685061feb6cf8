#include "grid/blocks.h"
#include "output/profiles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "grid/cell_index.h"
#include "grid/column_walk.h"
#include "output/numbered_files.h"
#include "runcontrol/text_file.h"
#include "runcontrol/formatted_reader.h"
#include "runcontrol/input_file.h"
#include "model/model.h"

namespace vemto {
namespace {

constexpr double kFar = 10000.0;               // points farther from the grid have no column
constexpr std::size_t kInterpolCharacters = 300000;  // characters of "interpol" scanned at most

// The nearest water column of a plan point and its neighbours: the top cell c, the cells s and w
// south and west of it and sw south-west of it (0 = none), each weighted by its inverse distance
// from the point (0 for a missing cell).
struct Stencil {
    std::array<int, 4> cell{};
    std::array<double, 4> weight{};
};
using Cells = std::array<int, 4>;

// The cell below c, 0 below the bottom cell.
int below(const Grid& g, int c) { return isCell(g, c) && isCell(g, g.Ccellb[c]) ? g.Ccellb[c] : 0; }

double planDistance(double x1, double y1, double x2, double y2) { return std::hypot(x1 - x2, y1 - y2); }

std::optional<Stencil> findStencil(const Model& m, double x, double y) {
    const Grid& g = m.grid;
    int c = 0;
    double best = kFar;
    for (int q = 1; q <= g.NoCells; ++q) {
        if (g.Ccellt[q] != 0) continue;
        const int p = g.Cpoint1[q];
        if (p < 1 || p > g.NoPoints) continue;
        const double d = planDistance(x, y, g.Px[p], g.Py[p]);
        if (d < best) {
            best = d;
            c = q;
        }
    }
    if (c == 0) return std::nullopt;
    Stencil st;
    const int s = isCell(g, g.Ccells[c]) ? g.Ccells[c] : 0;
    const int w = isCell(g, g.Ccellw[c]) ? g.Ccellw[c] : 0;
    int sw = w != 0 ? g.Ccells[w] : 0;
    if (sw == 0 && s != 0) sw = g.Ccellw[s];
    if (!isCell(g, sw)) sw = 0;
    st.cell = {c, s, w, sw};
    for (std::size_t q = 0; q < 4; ++q) {
        const int k = st.cell[q];
        st.weight[q] = k != 0 ? 1.0 / (planDistance(x, y, g.Cxcenter[k], g.Cycenter[k]) + 1e-6) : 0.0;
    }
    return st;
}

// The four cells of the stencil moved up to the tops of their columns.
Cells topCells(const Grid& g, const Stencil& st) {
    Cells cur{};
    for (std::size_t q = 0; q < 4; ++q) cur[q] = topCellOf(g, st.cell[q]);
    return cur;
}

// Σ weight x value(cell) over the cells that still count (non-zero), and Σ weight.
template <class F>
double weightedSum(const Stencil& st, const Cells& cur, F&& value, double& weights) {
    double sum = 0.0;
    weights = 0.0;
    for (std::size_t q = 0; q < 4; ++q) {
        if (cur[q] == 0) continue;
        sum += st.weight[q] * value(cur[q]);
        weights += st.weight[q];
    }
    return sum;
}

// Σ weight x value / Σ weight over the counting cells, 0 when none counts.
template <class F>
double weighted(const Stencil& st, const Cells& cur, F&& value) {
    double weights = 0.0;
    const double sum = weightedSum(st, cur, value, weights);
    return weights > 0.0 ? sum / weights : 0.0;
}

// Runs level(cells) for the levels of a profile, from the tops down: each cell counts down to the
// bottom cell of its column and then drops out; the profile ends when none counts or after
// NoGridLinesK + 1 levels.
template <class F>
void forProfileLevels(const Model& m, const Stencil& st, F&& level) {
    const Grid& g = m.grid;
    Cells cur = topCells(g, st);
    for (int lev = 0; lev <= m.par.NoGridLinesK; ++lev) {
        if (cur[0] == 0 && cur[1] == 0 && cur[2] == 0 && cur[3] == 0) break;
        level(cur);
        for (int& c : cur) c = below(g, c);
    }
}

std::string profileName(Model& m, bool numbered, const char* prefix, int width, const char* suffix, const char* plain) {
    return numbered ? FirstFreeSeriesName(m, prefix, width, suffix) : std::string(plain);
}

// A profile file that could not be opened or written in full: the status text, the line of the
// file and the system's reason in "boogie", and the end of the process with -3.
[[noreturn]] void cannotWrite(Model& m, const TextFile& f, const std::string& name) {
    endOnUnopenedFile(m, f, name, name, -3);
}

// Reads the points of "interpol" when they are not read yet. False when there is no "interpol"
// file (then nothing is written until "control" is read again).
bool readInterpolPoints(Model& m) {
    OutputState& o = m.out;
    if (o.NoInterpolPoints == -2) return false;
    const auto held = static_cast<long>(std::min({o.InterpolX.size(), o.InterpolY.size(), o.InterpolColumn.size()}));
    if (o.NoInterpolPoints >= 0 && o.NoInterpolPoints < held) return true;
    o.NoInterpolPoints = -1;
    auto in = openInput(m, "interpol");
    if (!in) {
        logText(m, "Warning: Have not been able to open interpol file\n\n");
        o.NoInterpolPoints = -2;
        return false;
    }
    const auto capacity = static_cast<std::size_t>(OutputState::kInterpolPoints);
    o.InterpolX.assign(capacity, 0.0);
    o.InterpolY.assign(capacity, 0.0);
    o.InterpolColumn.assign(capacity, 0);
    // Every "M" starts a point whose x and y follow; all other characters are passed over.
    int n = 0;
    bool full = false;
    while (in->position() < kInterpolCharacters) {
        const int ch = in->get();
        if (ch == FormattedReader::kEof) break;
        if (ch != 'M') continue;
        double x = 0.0, y = 0.0;
        if (in->scan("%lf %lf", &x, &y) != 2) continue;
        if (n == OutputState::kInterpolPoints) {
            full = true;
            break;
        }
        o.InterpolX[static_cast<std::size_t>(n)] = x;
        o.InterpolY[static_cast<std::size_t>(n)] = y;
        ++n;
    }
    logf(m, "Have read %d M data sets from the interpol file\n", n);
    if (full)
        logf(m, "Warning: The interpol file has more than %d points. The points after the first %d are not used\n",
             OutputState::kInterpolPoints, OutputState::kInterpolPoints);
    if (n > 0) o.NoInterpolPoints = n - 1;
    return true;
}

// Mode 4: bed and water level at the point from the nearest grid quadrilateral of the blocks of
// the structured grid. False when no quadrilateral lies within reach.
bool writeLevels(const Model& m, TextFile& f, double x, double y) {
    const Grid& g = m.grid;
    const int K = m.par.NoGridLinesK;
    int bi = 0, bj = 0;
    bool found = false;
    double best = kFar;
    for (int b = 1; b <= g.NoBlocks; ++b) {
        const BlockRecord& r = block(g, b);
        if (r.BlockSpecial != 0) continue;
        for (int i = r.BlockIFirst; i <= r.BlockILast; ++i)
            for (int j = r.BlockJFirst; j <= r.BlockJLast; ++j) {
                if (!g.GridX.contains(i, j) || !g.GridX.contains(i - 1, j - 1)) continue;
                const double cx = 0.25 * (g.GridX(i, j) + g.GridX(i - 1, j) + g.GridX(i - 1, j - 1) + g.GridX(i, j - 1));
                const double cy = 0.25 * (g.GridY(i, j) + g.GridY(i - 1, j) + g.GridY(i - 1, j - 1) + g.GridY(i, j - 1));
                const double d = planDistance(x, y, cx, cy);
                if (d < best) {
                    best = d;
                    bi = i;
                    bj = j;
                    found = true;
                }
            }
    }
    if (!found) return false;
    const int corners[4][2] = {{bi, bj}, {bi - 1, bj}, {bi - 1, bj - 1}, {bi, bj - 1}};
    double sw = 0.0, bed = 0.0, water = 0.0;
    for (const auto& p : corners) {
        const double d = planDistance(x, y, g.GridX(p[0], p[1]), g.GridY(p[0], p[1]));
        const double w = 1.0 / std::sqrt(d * d + 1e-20);
        sw += w;
        bed += w * g.GridZ(p[0], p[1], 1);
        water += w * g.GridZ(p[0], p[1], K);
    }
    f.printf("Z %lf %lf %lf %lf\n", x, y, bed / (1e-20 + sw), water / (1e-20 + sw));
    return true;
}

void writeStencilLine(TextFile& f, double x, double y, const Stencil& st) {
    f.printf("M %lf %lf %d %d %d %d %lf %lf %lf %lf\n", x, y, st.cell[0], st.cell[1], st.cell[2], st.cell[3],
             st.weight[0], st.weight[1], st.weight[2], st.weight[3]);
}

// Mode 5: the speed at the water surface, 0 when a cell of the stencil is missing or far off.
double surfaceSpeed(const Model& m, const Stencil& st) {
    const Grid& g = m.grid;
    const FlowState& fl = m.flow;
    const double reach = 4.0 * g.Cidist[st.cell[0]];
    for (double w : st.weight)
        if (1.0 / (w + 1e-20) > reach) return 0.0;
    const Cells top = topCells(g, st);
    return weighted(st, top, [&](int c) { return std::sqrt(fl.Cu[c] * fl.Cu[c] + fl.Cv[c] * fl.Cv[c]); });
}

void writeProfile(const Model& m, TextFile& f, int point, const std::optional<Stencil>& found) {
    const Parameters& p = m.par;
    const Grid& g = m.grid;
    const FlowState& fl = m.flow;
    const int mode = p.ResultFileCode;
    const int a = p.OutputSwitches[10];
    const int o = p.InterresOption;
    const double x = m.out.InterpolX[static_cast<std::size_t>(point)];
    const double y = m.out.InterpolY[static_cast<std::size_t>(point)];
    if (mode == 4 || a == 4) {
        writeLevels(m, f, x, y);
        return;
    }
    if (mode <= 1 && o <= 0 && a <= 1) return;
    if (!found) {
        f.printf("M %lf %lf point is more than 10 000 meters outside grid\n", x, y);
        return;
    }
    const Stencil& st = *found;
    auto of = [&](const Array1<double>& arr) { return [&arr](int c) { return arr[c]; }; };
    if (mode == 2 || a == 2) {
        writeStencilLine(f, x, y, st);
        forProfileLevels(m, st, [&](const Cells& cur) {
            f.printf("%lf %lf %lf %lf %lf %lf\n", weighted(st, cur, of(g.Czcenter)), weighted(st, cur, of(fl.Cu)),
                     weighted(st, cur, of(fl.Cv)), weighted(st, cur, of(fl.Cw)), weighted(st, cur, of(fl.Ckinen)),
                     weighted(st, cur, of(fl.Cepsilon)));
        });
    } else if (mode == 3 || a == 3) {
        f.printf("Q %lf %lf\n", x, y);
        const auto& comp = m.wq.Ccomponent;
        forProfileLevels(m, st, [&](const Cells& cur) {
            f.printf("%lf", weighted(st, cur, of(g.Czcenter)));
            for (int k = 0; k < p.NoComponents; ++k)
                f.printf(" %e", weighted(st, cur, [&](int c) { return comp.contains(k, c) ? comp(k, c) : 0.0; }));
            f.printf("\n");
        });
    } else if (mode == 6 || a == 6) {
        f.printf("C %lf %lf\n", x, y);
        forProfileLevels(m, st, [&](const Cells& cur) {
            f.printf("%lf", weighted(st, cur, of(g.Czcenter)));
            for (int s = 0; s <= p.NoSizes; ++s) f.printf(" %e", weighted(st, cur, [&](int c) { return m.sed.Cconc(s, c); }));
            f.printf("\n");
        });
    } else if (mode == 5 || a == 5) {
        f.printf("N %lf %lf %lf\n", x, y, surfaceSpeed(m, st));
    } else if (o == 101 || a == 16) {
        writeStencilLine(f, x, y, st);
        forProfileLevels(m, st, [&](const Cells& cur) {
            f.printf("%lf %lf %lf %lf %lf %lf ", weighted(st, cur, of(g.Czcenter)), weighted(st, cur, of(fl.Cu)),
                     weighted(st, cur, of(fl.Cv)), weighted(st, cur, of(fl.Cw)), weighted(st, cur, of(fl.Ckinen)),
                     weighted(st, cur, of(fl.Cepsilon)));
            for (int s = 1; s <= p.NoSizes; ++s) f.printf(" %e", weighted(st, cur, [&](int c) { return m.sed.Cconc(s, c); }));
            f.printf(" %lf\n", 2.0 * weighted(st, cur, of(g.Ckdist)));
        });
    }
}

// "interres14": the unit discharge across the line of points at every point.
void writeLineDischarge(Model& m, const std::vector<std::optional<Stencil>>& stencils) {
    const std::string name = profileName(m, InterimResultsOn(m), "interres14.", 3, "", "interres14");
    TextFile f(m.run.file(name));
    if (!f) cannotWrite(m, f, name);
    const OutputState& o = m.out;
    const int last = o.NoInterpolPoints;
    if (last >= 1) {
        for (int k = 0; k <= last; ++k) {
            const auto n = static_cast<std::size_t>(k);
            const double x = o.InterpolX[n], y = o.InterpolY[n];
            f.printf("Q %lf %lf ", x, y);
            const std::size_t next = k == last ? n : n + 1;
            const std::size_t prev = k == 0 ? n : n - 1;
            const double scale = k == 0 || k == last ? 1.0 : 0.5;
            double tx = scale * (o.InterpolX[next] - o.InterpolX[prev]);
            double ty = scale * (o.InterpolY[next] - o.InterpolY[prev]);
            const double len = std::hypot(tx, ty) + 1e-20;
            tx /= len;
            ty /= len;
            double sum = 0.0;
            if (const auto& st = stencils[n]) {
                const FlowState& fl = m.flow;
                const Grid& g = m.grid;
                forProfileLevels(m, *st, [&](const Cells& cur) {
                    double weights = 0.0;
                    const double q = weightedSum(
                        *st, cur, [&](int c) { return (fl.Cu[c] * ty - fl.Cv[c] * tx) * g.Ckdist[c]; }, weights);
                    sum += q / (1e-20 + weights);
                });
            }
            f.printf("%lf\n", 2.0 * std::fabs(sum));
        }
    }
    if (!f.close()) cannotWrite(m, f, name);
}

// A vertical section along the points as a legacy VTK structured grid of (levels) x (points) x 2
// planes: mode 12 the horizontal speed, mode 16 the concentration of every size.
void writeSection(Model& m, const std::vector<std::optional<Stencil>>& stencils, bool concentrations) {
    const std::string name = concentrations ? profileName(m, InterimResultsOn(m), "pav2cc_", 5, ".vtk", "ParaView2cc.vtk")
                                            : profileName(m, InterimResultsOn(m), "pav2c_", 5, ".vtk", "ParaView2c.vtk");
    TextFile f(m.run.file(name));
    if (!f) cannotWrite(m, f, name);
    const Grid& g = m.grid;
    const FlowState& fl = m.flow;
    const OutputState& o = m.out;
    const int levels = m.par.NoGridLinesK + 1;
    const int points = o.NoInterpolPoints + 1;
    const int count = 2 * points * levels;
    f.printf("# vtk DataFile Version 2.0\n");
    f.printf("VEMTO 2 %s \n", m.par.Title.data() + 1);
    f.printf("ASCII\n");
    f.printf("DATASET STRUCTURED_GRID\n");
    f.printf("DIMENSIONS %d %d %d\n", levels, points, 2);
    f.printf("POINTS %d float\n", count);

    // Distance along the line of points.
    std::vector<double> along(static_cast<std::size_t>(points > 0 ? points : 0));
    for (int k = 1; k < points; ++k) {
        const auto n = static_cast<std::size_t>(k);
        along[n] = along[n - 1] + planDistance(o.InterpolX[n], o.InterpolY[n], o.InterpolX[n - 1], o.InterpolY[n - 1]);
    }
    const Stencil none{};
    auto stencilOf = [&](int k) -> const Stencil& {
        const auto& s = stencils[static_cast<std::size_t>(k)];
        return s ? *s : none;
    };
    // The levels: the cells step down from the tops and stay at their bottom cells; the first
    // level lies at the water surface and, once the point's own column has reached its bottom
    // cell, the level lies at the bed.
    for (const double plane : {0.0, 0.01})
        for (int k = 0; k < points; ++k) {
            const Stencil& st = stencilOf(k);
            Cells cur = topCells(g, st);
            for (int lev = 0; lev < levels; ++lev) {
                double z = weighted(st, cur, [&](int c) { return g.Czcenter[c]; });
                const double half = weighted(st, cur, [&](int c) { return g.Ckdist[c]; });
                if (lev == 0) z += half;
                if (cur[0] != 0 && below(g, cur[0]) == 0) z -= half;
                f.printf("%lf %lf %lf\n", along[static_cast<std::size_t>(k)], plane, z);
                for (int& c : cur)
                    if (below(g, c) != 0) c = below(g, c);
            }
        }
    f.printf("\nPOINT_DATA %d\n", count);

    // The values: a cell counts until it has passed its bottom cell.
    auto writeValues = [&](const char* fmt, auto&& value) {
        for (int plane = 0; plane < 2; ++plane)
            for (int k = 0; k < points; ++k) {
                const Stencil& st = stencilOf(k);
                Cells cur = topCells(g, st);
                for (int lev = 0; lev < levels; ++lev) {
                    f.printf(fmt, value(st, cur));
                    for (int& c : cur) c = below(g, c);
                }
                f.printf("\n");
            }
    };
    if (!concentrations) {
        f.printf("SCALARS Velocities float\n");
        f.printf("LOOKUP_TABLE default\n");
        writeValues("%lf ", [&](const Stencil& st, const Cells& cur) {
            return weighted(st, cur, [&](int c) { return std::sqrt(fl.Cu[c] * fl.Cu[c] + fl.Cv[c] * fl.Cv[c]); });
        });
    } else {
        for (int s = 0; s <= m.par.NoSizes; ++s) {
            f.printf("SCALARS Concentrations_%d float\n", s);
            f.printf("LOOKUP_TABLE default\n");
            writeValues("%le ", [&](const Stencil& st, const Cells& cur) {
                double weights = 0.0;
                const double sum = weightedSum(st, cur, [&](int c) { return m.sed.Cconc(s, c); }, weights);
                return sum / (1e-20 + weights);
            });
        }
    }
    if (!f.close()) cannotWrite(m, f, name);
}

}  // namespace

void WriteInterres(Model& m, int numbered) {
    if (!readInterpolPoints(m)) return;
    const Parameters& p = m.par;
    OutputState& o = m.out;
    const int points = o.NoInterpolPoints + 1;
    std::vector<std::optional<Stencil>> stencils(static_cast<std::size_t>(points > 0 ? points : 0));
    for (int k = 0; k < points; ++k) {
        const auto n = static_cast<std::size_t>(k);
        stencils[n] = findStencil(m, o.InterpolX[n], o.InterpolY[n]);
        o.InterpolColumn[n] = stencils[n] ? stencils[n]->cell[0] : 0;
    }

    const std::string name = profileName(m, InterimResultsOn(m) || numbered > 0, "interres.", 3, "", "interres");
    {
        TextFile f(m.run.file(name));
        if (!f) cannotWrite(m, f, name);
        if (p.InterresOption == 101 || p.OutputSwitches[10] == 16)
            f.printf("Variables: z-coordinate, velocity-x, velocity-y, velocity-z, k, epsilon, sediment sizes, bed cell height\n");
        for (int k = 0; k < points; ++k) writeProfile(m, f, k, stencils[static_cast<std::size_t>(k)]);
        if (!f.close()) cannotWrite(m, f, name);
    }

    if (p.ResultFileCode == 14) writeLineDischarge(m, stencils);
    else if (p.ResultFileCode == 12) writeSection(m, stencils, false);
    else if (p.ResultFileCode == 16) writeSection(m, stencils, true);
}

}  // namespace vemto
