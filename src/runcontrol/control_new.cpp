#include "runcontrol/control_new.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <string>
#include <system_error>

#include "runcontrol/text_file.h"
#include "runcontrol/formatted_reader.h"
#include "model/model.h"
#include "runcontrol/run_log.h"

namespace vemto {

namespace {

// The characters of the title that the "T" line holds (positions 1 to 68 of Title).
constexpr std::size_t kTitleChars = 68;

bool inBand(double v, double lo, double hi) { return v >= lo && v <= hi; }

// A real as "%lf" writes it when those six decimals read back to the same number; otherwise
// in the shortest form that reads back exactly (a time step of 4e-7 stays 4e-07, not 0).
std::string num(double v) {
    std::string fixed = format("%lf", v);
    double back = 0.0;
    if (FormattedReader::parseReal(fixed, back) && back == v) return fixed;
    std::array<char, 64> buf{};
    const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), v);
    if (r.ec != std::errc()) return fixed;
    return std::string(buf.data(), r.ptr);
}

// Writes the lines of the file in the order of the data sets.
class ControlLines {
public:
    explicit ControlLines(TextFile& file) : f(file) {}
    TextFile& f;

    void text(const std::string& s) { f.write(s.data(), s.size()); }
    // Stored characters as they were read; a character never stored is written as a blank.
    template <std::size_t N>
    void stored(const std::array<char, N>& chars, std::size_t first, std::size_t last) {
        std::string s;
        for (std::size_t k = first; k <= last && k < N; ++k) s += chars[k] == '\0' ? ' ' : chars[k];
        text(s);
    }
};

// "T": the stored title (its first character is the one that followed the letter), trimmed of
// the blanks the reader appends and padded to its 68 characters, so that the comment behind it
// lies beyond the characters the reader keeps: the title reads back as it was, every time.
std::string titleLine(const Parameters& p) {
    std::string title;
    for (std::size_t k = 1; k <= kTitleChars && k < p.Title.size() && p.Title[k] != '\0'; ++k) title += p.Title[k];
    while (!title.empty() && title.back() == ' ') title.pop_back();
    title.resize(kTitleChars, ' ');
    return "T" + title + "   title field\n";
}

void writeRunLines(ControlLines& w, const Parameters& p) {
    w.text(titleLine(p));
    if (p.OptionLetterF1 == 'C' || p.OptionLetterF1 == 'D') w.f.printf("F 1 %c\n", p.OptionLetterF1);
    // F 2 and F 7 hold the character that followed the number: it is the separator of the line.
    w.text("F 2");
    w.stored(p.RunChoice, 0, 19);
    w.text("        run choice\n");
    // Left out only for the loop count 500, so that at its default of 50 the line is written.
    if (!(inBand(p.F4Param1, 0.499, 0.501) && p.MorphologyIterations == 500 && inBand(p.F4Param3, 0.0099, 0.0101)))
        w.f.printf("F 4 %s %d %s    morphology data\n", num(p.F4Param1).c_str(), p.MorphologyIterations,
                   num(p.F4Param3).c_str());
    const auto& c = p.RefConcCoeff;
    if (!(inBand(c[1], 0.0149, 0.0151) && inBand(c[2], 1.49, 1.51) && inBand(c[3], 0.29, 0.31)))
        w.f.printf("F 6 %s %s %s\n", num(c[1]).c_str(), num(c[2]).c_str(), num(c[3]).c_str());
    w.text("F 7");
    w.stored(p.RunOptions, 1, 8);
    w.text("   run options\n");
    if (!inBand(p.F8Param, 0.09, 0.11)) w.f.printf("F 8 %s\n", num(p.F8Param).c_str());
    if (!inBand(p.F9Param, 0.99, 1.01)) w.f.printf("F 9 %s\n", num(p.F9Param).c_str());
    if (p.SedimentFormula != 'R') w.f.printf("F 10 %c   sediment formula\n", p.SedimentFormula);
    if (!(inBand(p.SedDensity, 2.64, 2.66) && inBand(p.ShieldsCrit, 0.046, 0.048)))
        w.f.printf("F 11 %s %s\n", num(p.SedDensity).c_str(), num(p.ShieldsCrit).c_str());
    if (!inBand(p.SchmidtNumber, 0.99, 1.01)) w.f.printf("F 12 %s\n", num(p.SchmidtNumber).c_str());
    w.f.printf("F 16 %s   roughness in meters\n", num(p.Roughness).c_str());
    if (p.TimeStep > 1e-10) w.f.printf("F 17 %s time step in seconds\n", num(p.TimeStep).c_str());
    if (!inBand(p.RhieChowRelax, 0.99, 1.01)) w.f.printf("F 21 %s rhiechow relaxation\n", num(p.RhieChowRelax).c_str());
    if (p.DepositionParam1 > 0.0)
        w.f.printf("F 23 %s %s accellerated deposition\n", num(p.DepositionParam1).c_str(),
                   num(p.DepositionParam2).c_str());
    if (p.RunOptionsMode == 1)
        w.f.printf("F 25 %s %s %s %s %d\n", num(p.VegHookParam).c_str(), num(p.VegHookParam2).c_str(),
                   num(p.VegHookParam3).c_str(), num(p.VegHookParam4).c_str(), p.VegHookOption);
    if (!inBand(p.BedSolidFraction, 0.499, 0.501)) w.f.printf("F 26 %s\n", num(p.BedSolidFraction).c_str());
    if (p.SouSediment == 1) w.text("F 27 1\n");
    const auto& s = p.F30Switches;
    if (std::all_of(s.begin(), s.end(), [](int v) { return v != 0; }))
        w.f.printf("F 30 %d %d %d %d %d %d\n", s[0], s[1], s[2], s[3], s[4], s[5]);
    if (p.TimeStep > 1e-20) w.f.printf("F 33 %s %d\n", num(p.TimeStep).c_str(), p.InnerIterMax);
    if (p.FreeSurfaceOption != 0) w.f.printf("F 36 %d free surface option\n", p.FreeSurfaceOption);
    if (p.TransientSediment != 0) w.f.printf("F 37 %d transient sediment computation\n", p.TransientSediment);
}

void writeGridLines(ControlLines& w, const Parameters& p) {
    w.f.printf("G 1 %d %d %d %d    grid and array sizes\n", p.NoGridLinesI, p.NoGridLinesJ, p.NoGridLinesK, p.NoSizes);
    std::string levels = "G 3";
    const int topLevel = std::min(p.NoGridLinesK, static_cast<int>(p.zdistrib.size()) - 1);
    for (int k = 1; k <= topLevel; ++k) levels += " " + num(p.zdistrib[static_cast<std::size_t>(k)]);
    w.text(levels + "  vertical grid distribution\n");
    if (p.SurfUpdateSwitch > 0 || p.RefGroup > 0)
        w.f.printf("G 6 %d %d %d %s %s free surface parameters\n", p.SurfUpdateSwitch, p.RefCell2, p.RefGroup,
                   num(p.SurfRelax).c_str(), num(p.SurfUpdateResidual).c_str());
    for (int n = 1; n <= p.NoG7DataSets && n < static_cast<int>(p.G7Records.size()); ++n) {
        const G7Record& g = p.G7Records[static_cast<std::size_t>(n)];
        const auto& i = g.Ints;
        const auto& x = g.Reals;
        w.f.printf("G 7 %d %d %d %d %d %d %d %d %s %s %s %s\n", i[0], i[1], i[2], i[3], i[4], i[5], i[6], i[7],
                   num(x[0]).c_str(), num(x[1]).c_str(), num(x[2]).c_str(), num(x[3]).c_str());
    }
    for (int n = 1; n <= p.NoG18Zones && n < static_cast<int>(p.G18Zones.size()); ++n) {
        const auto& v = p.G18Zones[static_cast<std::size_t>(n)].Values;
        w.f.printf("G 18 %s %s %s %s %s %s\n", num(v[0]).c_str(), num(v[1]).c_str(), num(v[2]).c_str(),
                   num(v[3]).c_str(), num(v[4]).c_str(), num(v[5]).c_str());
    }
    for (int n = 1; n <= p.NoG12DataSets && n < static_cast<int>(p.G12Records.size()); ++n) {
        const G12Record& g = p.G12Records[static_cast<std::size_t>(n)];
        std::string l = format("G 12 %d", g.Number);
        const int sizes = std::min(p.NoSizes, static_cast<int>(g.Values.size()) - 1);
        for (int k = 1; k <= sizes; ++k) l += " " + num(g.Values[static_cast<std::size_t>(k)]);
        w.text(l + "\n");
    }
    for (int n = 1; n <= p.NoOutBlocks && n < static_cast<int>(p.OutBlocks.size()); ++n) {
        const OutBlock& b = p.OutBlocks[static_cast<std::size_t>(n)];
        w.f.printf("G 13 %d %d %d %d %d %d %d\n", b.Number, b.IFirst, b.ILast, b.JFirst, b.JLast, b.KFirst, b.KLast);
    }
    // G 15 is not part of the parameter set: its value is always the default, and the line is
    // written only for another value.
}

void writeOutputAndSizeLines(ControlLines& w, const Parameters& p) {
    const auto& v = p.P2Values;
    w.f.printf("P 2 %s %s %s %s %s\n", num(v[0]).c_str(), num(v[1]).c_str(), num(v[2]).c_str(), num(v[3]).c_str(),
               num(v[4]).c_str());
    w.f.printf("P 3 %d %d %d %d \n", p.PlotProfile1, p.PlotProfile2, p.PlotLevel, p.PlotSize);
    const int sizes = std::min(p.NoSizes, kMaxSizeEntries - 1);
    auto hasDiameter = [&](int s) { return p.SedDiameter[static_cast<std::size_t>(s)] > 1e-9; };
    for (int s = 1; s <= sizes; ++s)
        if (hasDiameter(s))
            w.f.printf("S %d %s %s\n", s, num(p.SedDiameter[static_cast<std::size_t>(s)]).c_str(),
                       num(p.FallVelocity[static_cast<std::size_t>(s)]).c_str());
    for (int s = 1; s <= sizes; ++s)
        if (hasDiameter(s)) w.f.printf("I %d %s\n", s, num(p.IValues[static_cast<std::size_t>(s)]).c_str());
}

void writeWallAndSolverLines(ControlLines& w, const Parameters& p) {
    // W 1 as read: Strickler coefficient, second coefficient, water level.
    w.f.printf("W 1 %s %s %s\n", num(p.W1Values[2]).c_str(), num(p.W1Values[1]).c_str(), num(p.W1Values[0]).c_str());
    const int lines = std::clamp(p.NoW2Lines, 0, ParamsKWP::kMaxW2Lines);
    std::string l = format("W 2 %d", lines);
    for (int k = 1; k <= lines; ++k) l += format(" %d", p.W2Lines[static_cast<std::size_t>(k)]);
    w.text(l + "\n");
    for (int n = 1; n <= p.MWallNo && n < static_cast<int>(p.MWall.size()); ++n) {
        const MWallRecord& r = p.MWall[static_cast<std::size_t>(n)];
        w.f.printf("W 4 %d %d %d %d %d %d %d\n", r.dir, r.posneg, r.node, r.FirstFrom, r.FirstTo, r.SecondFrom,
                   r.SecondTo);
    }
    for (int n = 1; n <= p.NoNoMovePoints && n < static_cast<int>(p.NoMoveI.size()); ++n)
        w.f.printf("W 6 %d %d\n", p.NoMoveI[static_cast<std::size_t>(n)], p.NoMoveJ[static_cast<std::size_t>(n)]);
    for (int n = 1; n <= p.NoAttractions && n < static_cast<int>(p.AttractionTable.size()); ++n) {
        const Attraction& a = p.AttractionTable[static_cast<std::size_t>(n)];
        w.f.printf("W 7 %d %d %d %s %s\n", a.type, a.I, a.J, num(a.coefficient1).c_str(), num(a.coefficient2).c_str());
    }
    w.f.printf("K 1 %d %d\n", p.iterGlobalMax, p.IterMaxSecond);
    w.f.printf("K 2 %d %d\n", p.K2First, p.FreeSurfaceK2);
    std::string k3 = "K 3 ", k4 = "K 4 ", k5 = "K 5 ", k6 = "K 6 ";
    for (std::size_t q = 1; q <= 6; ++q) {
        k3 += num(p.EqRelax[q]) + " ";
        k4 += format("%d ", p.EqIterations[q]);
        k5 += format("%d ", p.EqBlockCorr[q]);
        k6 += format("%d ", p.EqScheme[q]);
    }
    w.text(k3 + "\n" + k4 + "\n" + k5 + "\n" + k6 + "\n");
}

}  // namespace

void WriteControlNew(Model& m) {
    TextFile f(m.run.file("control.new"));
    if (f) {
        ControlLines w(f);
        writeRunLines(w, m.par);
        writeGridLines(w, m.par);
        writeOutputAndSizeLines(w, m.par);
        writeWallAndSolverLines(w, m.par);
    }
    // A file that could not be created or written in full (a full disk) is no parameter file.
    if (!f.close()) {
        endOnUnopenedFile(m, f, "control.new", "control", -4);
    }
}

}  // namespace vemto
