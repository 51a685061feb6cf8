#include "flow/terms/vegetation.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "hooks/plant_hook.h"
#include "runcontrol/formatted_reader.h"
#include "runcontrol/input_file.h"
#include "model/model.h"
#include "runcontrol/run_log.h"

namespace vemto {

namespace {

// The value of one profile (levels L rising, values V, n of each) at height z: the lowest value
// below the profile, linear between two levels, 0 above the highest level, or from the highest
// level upward when zeroAtTop.
double profileValue(const double* L, const double* V, int n, double z, bool zeroAtTop) {
    if (zeroAtTop ? z >= L[n - 1] : z > L[n - 1]) return 0.0;
    if (z < L[0]) return V[0];
    for (int k = 1; k < n; ++k) {
        if (z <= L[k]) {
            const double s = std::max(L[k] - z, 0.0) / (L[k] + 1e-20 - L[k - 1]);
            return s * V[k - 1] + (1.0 - s) * V[k];
        }
    }
    return V[n - 1];  // n = 1 and z on its only level
}

// The reader of "vegdata": a stream of records U, T, A, V and C; every other character is skipped.
class VegdataReader {
public:
    VegdataReader(Model& m, FormattedReader& in) : m_(m), p_(m.par), g_(m.grid), b_(m.bed), in_(in) {}

    void read() {
        const long passes = 4L * p_.NoVegDataSets * p_.NoGridLinesI;
        const long steps = 40L * p_.NoGridLinesJ;
        for (long pass = 0; pass < passes && !atEnd_; ++pass)
            for (long step = 0; step < steps; ++step) {
                const int c = in_.get();
                if (c == FormattedReader::kEof) {
                    atEnd_ = true;
                    break;
                }
                last_ = static_cast<char>(c);
                if (!record(c)) break;
            }
        finish();
    }

private:
    // One record that begins with c; false when its leading integers cannot be read.
    bool record(int c) {
        switch (c) {
            case 'U': unitRecord(); return true;
            case 'T': timeRecord(); return true;
            case 'A':
            case 'V': return profileRecord(c);
            case 'C': return fullRecord();
            default: return true;
        }
    }

    void unitRecord() {
        int nv = 0, nl = 0, nt = 0;
        const int n = in_.scan(" %d %d %d", &nv, &nl, &nt);
        haveU_ = true;
        if (n != 3 || nv != p_.NoVegVariables || nl != p_.NoVegLevels || nt != p_.NoVegDataSets) {
            logText(m_, "Error in Vegdata file: U data set does not correspond with F 201 data set in control file\n");
            endProcess(m_, -5);
        }
    }

    void timeRecord() {
        ++b_.VegStep;
        ++timeRecords_;
        if (b_.VegStep >= p_.NoVegDataSets) {
            logText(m_, "Error in Vegdata file: number of time steps is larger than what is given on the F 201 data set\n");
            endProcess(m_, -4);
        }
        double t = 0.0;
        in_.scan(" %lf", &t);
        b_.VegTime[b_.VegStep] = t;
    }

    // The water column of (i, j), 0 when it has no cells.
    int column(int i, int j) const {
        if (i < 0 || i > p_.NoGridLinesI + 1 || j < 0 || j > p_.NoGridLinesJ + 1) return 0;
        const int lowest = static_cast<int>(g_.GridZ(i, j, 0));
        if (lowest < 1 || lowest > g_.NoCells) return 0;
        return g_.Cbedcell[lowest];
    }

    // Reads up to n reals into v; returns how many were read.
    int reals(double* v, int n) {
        for (int k = 0; k < n; ++k)
            if (in_.scan(" %lf", v + k) != 1) return k;
        return n;
    }

    // "A" and "V": the porosity profile of one column, set at once on the column's cells.
    bool profileRecord(int kind) {
        if (in_.scan(" %d %d", &i_, &j_) != 2) return false;
        if (i_ < 0 || i_ > p_.NoGridLinesI + 1 || j_ < 0 || j_ > p_.NoGridLinesJ + 1) {
            logf(m_, "Error in Vegdata file: column (%d,%d) lies outside the grid\n", i_, j_);
            endProcess(m_, -4);
        }
        (kind == 'V' ? b_.VegKindV : b_.VegKindCA) = 1;
        ++profiles_;
        const int n = p_.NoVegLevels;
        std::fill(levels_.begin(), levels_.end(), 0.0);
        std::fill(values_.begin(), values_.end(), 0.0);
        if (reals(levels_.data(), n) < n) {
            logf(m_, "Error for cell (%d,%d) at time %d\n", i_, j_, b_.VegStep + 1);
            logText(m_, "Have not read sufficient number of levels\n");
        }
        if (reals(values_.data(), n) < n) {
            logf(m_, "Error for cell (%d,%d) at time %d\n", i_, j_, b_.VegStep + 1);
            logText(m_, "Have not read sufficient number of vegparam values\n");
            endProcess(m_, -8);
        }
        for (int k = 1; k < n; ++k) {
            if (levels_[static_cast<std::size_t>(k)] - levels_[static_cast<std::size_t>(k - 1)] >= 1e-10) continue;
            logf(m_, "Error for cell (%d,%d) at time %d\n", i_, j_, b_.VegStep + 1);
            logText(m_, "Levels must be given in rising order\n");
            logf(m_, "Lev[%d] = %lf, Lev[%d] = %lf\n", k - 1, levels_[static_cast<std::size_t>(k - 1)], k,
                 levels_[static_cast<std::size_t>(k)]);
            endProcess(m_, -8);
        }
        const int col = column(i_, j_);
        if (col < 1) return true;
        const int t = std::max(b_.VegStep, 0);
        for (int k = 0; k < n; ++k) {
            b_.Bveg(col, t, 0, k) = levels_[static_cast<std::size_t>(k)];
            b_.Bveg(col, t, 1, k) = values_[static_cast<std::size_t>(k)];
        }
        for (int c = static_cast<int>(g_.GridZ(i_, j_, 0)); c > 0; c = g_.Ccellt[c])
            m_.flow.Cporosity[c] = profileValue(levels_.data(), values_.data(), n, g_.Czcenter[c], false);
        return true;
    }

    // "C": the levels and every variable of one column; sets no porosity.
    bool fullRecord() {
        if (in_.scan(" %d %d", &i_, &j_) != 2) return false;
        b_.VegKindCA = 1;
        const int n = p_.NoVegLevels;
        const int col = column(i_, j_);
        const int t = std::max(b_.VegStep, 0);
        for (int r = 0; r <= p_.NoVegVariables; ++r)
            for (int k = 0; k < n; ++k) {
                double v = 0.0;
                if (in_.scan(" %lf", &v) != 1) {
                    logf(m_, "Error in Vegdata file, line i=%d, j=%d, timestep=%d, var=%d, level=%d\n", i_, j_,
                         b_.VegStep, r, k);
                    endProcess(m_, -7);
                }
                // A column outside the grid or without cells has no place in the table.
                if (col >= 1) b_.Bveg(col, t, r, k) = v;
            }
        return true;
    }

    void finish() {
        b_.VegDataRead = 1;
        if (!haveU_ && !(p_.NoVegVariables == 1 && p_.NoVegLevels == 4 && p_.NoVegDataSets == 1)) {
            logText(m_, "Error in Vegdata file, U data set is missing\n");
            endProcess(m_, -6);
        }
        if (p_.OptionLetterF1 == 'D') {
            logf(m_, "Have read %d data sets from vegdata file\n", profiles_);
            logf(m_, "Last parameters: %c %d %d\n", last_, i_, j_);
        }
        if (p_.NoVegDataSets > 1 && timeRecords_ != p_.NoVegDataSets) {
            logf(m_, "Error in vegdata file: %d time steps given, while the\n", timeRecords_);
            logf(m_, "F 201 data set in the control file specifies %d data sets\n", p_.NoVegDataSets);
            endProcess(m_, -8);
        }
    }

    Model& m_;
    const Parameters& p_;
    const Grid& g_;
    BedState& b_;
    FormattedReader& in_;
    std::vector<double> levels_ = std::vector<double>(static_cast<std::size_t>(std::max(p_.NoVegLevels, 1)));
    std::vector<double> values_ = std::vector<double>(static_cast<std::size_t>(std::max(p_.NoVegLevels, 1)));
    bool atEnd_ = false;
    bool haveU_ = false;
    int timeRecords_ = 0;
    int profiles_ = 0;
    int i_ = 0, j_ = 0;
    char last_ = ' ';
};

void readVegdata(Model& m) {
    const FileAtWork atWork(m, "vegdata");
    std::string unopened;
    auto in = openInputOrWhy(m, "vegdata", unopened);
    if (!in) {
        setStatus(m, "cannot open file 'vegdata' ");
        failWith(m, withReason("Error: cannot open the vegdata file, which F 201 asks for\n", unopened), -4);
    }
    for (int c = 0; c <= m.grid.NoCells; ++c) m.flow.Cporosity[c] = 0.0;
    m.bed.VegStep = -1;
    m.bed.VegKindV = m.bed.VegKindCA = 0;
    VegdataReader(m, *in).read();
}

// The time step k of the table at the simulated time and the weight w of step k against step
// k - 1 (prev). Before the first time the first step alone.
struct VegTimeWeight {
    int k = 0, prev = 0;
    double w = 1.0;
};

VegTimeWeight timeWeight(const Model& m) {
    const int n = m.par.NoVegDataSets;
    const Array1<double>& T = m.bed.VegTime;
    const double t = m.run.SimTime;
    if (n <= 1 || t < T[0]) return {};
    if (t >= T[n - 1]) return {n - 1, n - 2, 1.0};
    int k = 1;
    while (!(t < T[k])) ++k;
    return {k, k - 1, (t - T[k - 1]) / (T[k] + 1e-20 - T[k - 1])};
}

// The values of the table's variables at height z in column b.
struct Profiles {
    const Model& m;
    VegTimeWeight tw;
    bool several;

    double at(int b, int step, int row, double z, bool zeroAtTop, bool keepTop) const {
        const int n = m.par.NoVegLevels;
        const double* L = &m.bed.Bveg(b, step, 0, 0);
        const double* V = &m.bed.Bveg(b, step, row, 0);
        if (keepTop && z > L[n - 1]) return V[n - 1];
        return profileValue(L, V, n, z, zeroAtTop);
    }
    // Variable `row` time-weighted; keepTop: a single step keeps the highest level's value above it.
    double value(int b, int row, double z, bool keepTop = false) const {
        if (row > m.par.NoVegVariables) return 0.0;
        if (!several) return at(b, 0, row, z, false, keepTop);
        return tw.w * at(b, tw.k, row, z, true, false) + (1.0 - tw.w) * at(b, tw.prev, row, z, true, false);
    }
};

// fn(i, j, b, lowest) for every structured column with cells and a water column.
template <class Fn>
void forVegetationColumns(const Model& m, Fn fn) {
    const Grid& g = m.grid;
    for (int i = 2; i <= m.par.NoGridLinesI + 1; ++i)
        for (int j = 2; j <= m.par.NoGridLinesJ + 1; ++j) {
            const int lowest = static_cast<int>(g.GridZ(i, j, 0));
            if (lowest < 1 || lowest > g.NoCells) continue;
            const int b = g.Cbedcell[lowest];
            if (b >= 1) fn(i, j, b, lowest);
        }
}

// The diagnostic of a porosity outside any sensible range (letter D of F 1).
void reportPorosity(Model& m, const Profiles& pr, int i, int j, int b, int c) {
    const double v = m.flow.Cporosity[c];
    if (!(v < -1e7 || v > 1e6)) return;
    const int k = pr.tw.k;
    logf(m, "Error in setting porosity: value (%d) = %le \n", c, v);
    logf(m, "i=%d,j=%d,b=%d,nx=%d,ny=%d,iTime=%d\n", i, j, b, m.par.NoGridLinesI + 2, m.par.NoGridLinesJ + 2, k);
    logf(m, "midt = %le,\n", pr.tw.w);
    const int levels = std::min(4, m.par.NoVegLevels);
    for (int l = 0; l < levels; ++l) {
        logf(m, "Bveg[b][iTime][0][%d] = %le,Bveg[b][iTime][1][%d] = %le\n", l, m.bed.Bveg(b, k, 0, l), l,
             m.bed.Bveg(b, k, 1, l));
        // The step before exists only from the second step on.
        if (k >= 1)
            logf(m, "Bveg[b][iTime-1][0][%d] = %le,Bveg[b][iTime-1][1][%d] = %le\n", l, m.bed.Bveg(b, k - 1, 0, l),
                 l, m.bed.Bveg(b, k - 1, 1, l));
    }
}

bool callInputHook(Model& m) {
    const VegetationInputHook hook = plantHooks().computeSource2;
    if (!hook) return false;
    Grid& g = m.grid;
    FlowState& f = m.flow;
    EquationSystem& e = m.eq;
    const Parameters& p = m.par;
    hook(m.bed.VegDataRead, p.VegetationOption, g.NoCells, p.NoGridLinesI, p.NoGridLinesJ, p.NoVegVariables,
         p.NoVegLevels, p.NoVegDataSets, e.iEquation, m.run.SimTime, g.Ccellt.data(), g.Cbedcell.data(),
         g.Csurfb.data(), g.GridZ.data(), g.Cvolume.data(), g.Czcenter.data(), f.Cu.data(), f.Cv.data(),
         f.Cw.data(), f.Cporosity.data(), e.Cap.data(), g.Farea.data(), e.Csource.data(), f.Ckinen.data(),
         f.Cepsilon.data(), m.bed.VegTime.data(), m.bed.Bveg.data());
    return true;
}

}  // namespace

void VegetationSource(Model& m) {
    const Parameters& p = m.par;
    const Grid& g = m.grid;
    FlowState& f = m.flow;
    EquationSystem& e = m.eq;
    // Without the input library the own computation does the work of the options above 200 too.
    if (p.VegetationOption > 200 && callInputHook(m)) return;
    if (m.bed.VegDataRead == 0) readVegdata(m);

    const Profiles pr{m, timeWeight(m), p.NoVegDataSets > 1};
    forVegetationColumns(m, [&](int, int, int b, int lowest) {
        for (int c = lowest; c > 0; c = g.Ccellt[c]) f.Cporosity[c] = pr.value(b, 1, g.Czcenter[c]);
    });
    if (p.OptionLetterF1 == 'D')
        forVegetationColumns(m, [&](int i, int j, int b, int lowest) {
            for (int c = lowest; c > 0; c = g.Ccellt[c]) reportPorosity(m, pr, i, j, b, c);
        });

    const int eq = e.iEquation;
    const int opt = p.VegetationOption;
    const PlantHooks& h = plantHooks();
    if ((eq == 1 || eq == 2 || eq == 3) && (opt == 1 || (opt == 2 && eq != 3))) {
        const Array1<double>& vel = eq == 1 ? f.Cu : eq == 2 ? f.Cv : f.Cw;
        // Records of kind "A" or "C" alone give the term per bed area.
        const bool perArea = m.bed.VegKindCA == 1 && m.bed.VegKindV == 0;
        for (int P = 1; P <= g.NoCells; ++P) {
            double r = h.computeSourceNavierStoke(opt, p.VegHookOption, p.VegHookParam, vel[P], g.Cvolume[P],
                                                  2.0 * g.Ckdist[P], f.Cporosity[P], 0, 0, 0, 0, 0, 0);
            if (perArea) r *= g.Farea[g.Csurfb[P]];
            (opt == 1 ? e.Cap[P] : e.Csource[P]) += r;
        }
    }
    if ((eq == 5 || eq == 6) && opt >= 1 && opt <= 200) {
        const PlantSourceHook hook = eq == 5 ? h.computeSourceKinen : h.computeSourceEpsilon;
        const bool keepTop = eq == 6;
        forVegetationColumns(m, [&](int, int, int b, int lowest) {
            for (int P = lowest; P > 0; P = g.Ccellt[P]) {
                const double z = g.Czcenter[P];
                double q[4];
                for (int r = 2; r <= 5; ++r) q[r - 2] = pr.value(b, r, z, keepTop);
                const double speed = std::sqrt(f.Cu[P] * f.Cu[P] + f.Cv[P] * f.Cv[P]);
                e.Csource[P] += hook(opt, p.VegHookOption, p.VegHookParam, speed, g.Cvolume[P], 2.0 * g.Ckdist[P],
                                     f.Cporosity[P], f.Ckinen[P], f.Cepsilon[P], q[0], q[1], q[2], q[3]);
            }
        });
    }
}

}  // namespace vemto
