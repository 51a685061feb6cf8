/*
 * Builds the small channel models of the export tests and reads back what the exporters write. The
 * ExportCase constructor sizes the model, builds the channel and its geometry, and then fills
 * block 1 and the bed-cell tables. After that, add() appends entries to the plan variable list and
 * fill() sets a value in every cell. parseTecplot checks Tecplot text line by line and records the
 * first problem in error. readWithVtk runs a Python script on a file with each interpreter in turn
 * and collects the report lines it prints.
 */
#include "output/export_fixture.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "grid/channel_fixture.h"
#include "grid/geometry.h"

namespace vemto::test {

ExportCase::ExportCase(int ci_, int cj_, int nk, const std::function<int(int, int)>& cellsOf,
                       const std::function<double(int, int)>& depthOf, double dx, double dy,
                       const std::function<void(Parameters&)>& configure)
    : ci(ci_), cj(cj_) {
    // The configure callback runs before the model is prepared, so the parameters it sets are
    // there when the grid is sized and built.
    if (configure) configure(m.par);
    // Ten spare cells are added to the sum of the column heights; the 3 x 2 channel with three
    // cells a column gives 10 + 18 = 28, and the point sizes are eight times that.
    int cells = 10;
    for (int i = 2; i <= ci + 1; ++i)
        for (int j = 2; j <= cj + 1; ++j) cells += cellsOf(i, j);
    prepareModel(m, dir, GridSize{ci + 1, cj + 1, nk, cells, 8 * cells, 8 * cells});
    const auto columns = [&](int i, int j) { return i < 2 || j < 2 ? 0 : cellsOf(i, j); };
    if (!buildChannel(m, ci + 1, cj + 1, columns, depthOf, dx, dy)) throw std::runtime_error("channel not built");
    // A nonzero end code means metric ended the run.
    if (endCodeOf(m, [](Model& x) { metric(x); })) throw std::runtime_error("geometry not computed");
    Grid& g = m.grid;
    BlockRecord& b = g.Blocks[1];
    b.BlockIFirst = 2;
    b.BlockJFirst = 2;
    b.BlockFirstPoint = 1;
    b.BlockLastPoint = g.NoPoints;
    int col = 0;
    for (int i = 2; i <= ci + 1; ++i)
        for (int j = 2; j <= cj + 1; ++j) {
            // GridZ at level 0 is read as the column's bottom cell. A value of 0 means the column
            // has no cells, and such a column gets no bed cell.
            const int bottom = static_cast<int>(g.GridZ(i, j, 0));
            if (bottom == 0) continue;
            // Bed cells are numbered from 1 in i-then-j order.
            g.pointbed(i, j) = ++col;
            g.Bcellb[col] = bottom;
            g.Bi[col] = i;
            g.Bj[col] = j;
            // The loop walks up the column through Ccellt until it reaches 0, and marks each cell
            // with its bed cell.
            for (int c = bottom; c > 0; c = g.Ccellt[c]) g.Cbedcell[c] = col;
        }
    g.NoBedCells = col;
    b.BlockFirstBedCell = 1;
    b.BlockLastBedCell = col;
}

void ExportCase::add(char letter, int level, int size) {
    // The entry goes in at the current NoPlanVariables, and the count is then increased.
    m.par.PlanVariables[static_cast<std::size_t>(m.par.NoPlanVariables++)] = PlanVariable{level, size, letter};
}

void ExportCase::fill(Array1<double>& a, const std::function<double(int)>& f) {
    // Only cells 1..NoCells are set, so index 0 and any cell past the last one keep their values.
    for (int c = 1; c <= m.grid.NoCells; ++c) a[c] = f(c);
}

namespace {

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The numbers of a row; false when a token is not a whole finite number.
bool numbers(const std::string& line, std::vector<double>& values) {
    std::istringstream in(line);
    values.clear();
    for (std::string token; in >> token;) {
        char* end = nullptr;
        const double v = std::strtod(token.c_str(), &end);
        // A token with trailing characters such as "1.5x" is rejected, and so is an infinite or
        // NaN value. An empty line passes with no values.
        if (*end != '\0' || !std::isfinite(v)) return false;
        values.push_back(v);
    }
    return true;
}

// `"a","b",...`: quoted names separated by commas, nothing else.
bool quotedList(const std::string& s, std::vector<std::string>& names) {
    // For example "X1","X2" gives X1 and X2. Text without a quote, a trailing comma or an empty
    // string returns false.
    std::size_t k = 0;
    while (k < s.size()) {
        if (s[k] != '"') return false;
        const std::size_t close = s.find('"', k + 1);
        if (close == std::string::npos) return false;
        names.push_back(s.substr(k + 1, close - k - 1));
        k = close + 1;
        if (k == s.size()) break;
        if (s[k] != ',') return false;
        ++k;
        if (k == s.size()) return false;
    }
    return !names.empty();
}

}  // namespace

TecplotFile parseTecplot(const std::string& text, bool ordered) {
    TecplotFile f;
    const std::vector<std::string> l = lines(text);
    std::size_t n = 0;
    // The error names line n + 1, so n must be advanced past each line before the next check.
    const auto fail = [&](const std::string& what) {
        f.error = what + " at line " + std::to_string(n + 1);
        return f;
    };
    // A line that must read exactly as `fmt` prints the two integers it scanned.
    const auto twoIntegers = [](const std::string& line, const char* fmt, int& a, int& b) {
        // Printing the scanned numbers back with the same format must give the line exactly, so
        // extra spaces or trailing text fail.
        return std::sscanf(line.c_str(), fmt, &a, &b) == 2 && line == format(fmt, a, b);
    };
    if (l.size() < 3) return fail("file too short");
    const std::string titleHead = "TITLE = \"";
    // The title must be quoted, with its only other quote at the very end of the line.
    if (l[0].rfind(titleHead, 0) != 0 || l[0].size() < titleHead.size() + 1 || l[0].back() != '"' ||
        l[0].find('"', titleHead.size()) != l[0].size() - 1)
        return fail("bad TITLE line");
    f.title = l[0].substr(titleHead.size(), l[0].size() - titleHead.size() - 1);
    n = 1;
    if (l[1].rfind("VARIABLES=", 0) != 0 || !quotedList(l[1].substr(10), f.variables)) return fail("bad VARIABLES line");
    n = 2;
    std::size_t rowsCount = 0;
    if (ordered) {
        if (!twoIntegers(l[2], "ZONE I=%d,J=%d,F=POINT", f.ni, f.nj)) return fail("bad ZONE line");
        n = 3;
        std::vector<double> time;
        if (l.size() < 4 || l[3].rfind("SOLUTIONTIME=", 0) != 0 || !numbers(l[3].substr(13), time) || time.size() != 1)
            return fail("bad SOLUTIONTIME line");
        n = 4;
        rowsCount = static_cast<std::size_t>(f.ni) * static_cast<std::size_t>(f.nj);
    } else {
        const std::string zoneHead = "ZONE T=\"";
        // The zone title ends at its closing quote, and the text after it must give N and E
        // exactly.
        const std::size_t close = l[2].find('"', zoneHead.size());
        if (l[2].rfind(zoneHead, 0) != 0 || close == std::string::npos ||
            !twoIntegers(l[2].substr(close + 1), " N=%d,E=%d,F=FEPOINT, ET=BRICK", f.points, f.elements))
            return fail("bad ZONE line");
        n = 3;
        rowsCount = static_cast<std::size_t>(f.points);
    }
    std::vector<double> values;
    for (std::size_t r = 0; r < rowsCount; ++r, ++n) {
        if (n >= l.size()) return fail("missing point rows");
        if (!numbers(l[n], values)) return fail("not a number");
        // Each point row must hold one number per variable.
        if (values.size() != f.variables.size()) return fail("value count differs from the variables");
        f.rows.push_back(values);
    }
    // Only the brick form has elements, each with eight node numbers within 1..points.
    for (int e = 0; !ordered && e < f.elements; ++e, ++n) {
        if (n >= l.size()) return fail("missing elements");
        std::istringstream in(l[n]);
        std::vector<int> nodes;
        std::string token;
        while (in >> token) {
            char* end = nullptr;
            const long v = std::strtol(token.c_str(), &end, 10);
            if (*end != '\0') return fail("element node not an integer");
            if (v < 1 || v > f.points) return fail("element node outside the zone");
            nodes.push_back(static_cast<int>(v));
        }
        if (nodes.size() != 8) return fail("element without eight nodes");
        f.bricks.push_back(nodes);
    }
    // Only blank lines may follow the zone.
    for (; n < l.size(); ++n)
        if (!l[n].empty()) return fail("text after the zone");
    return f;
}

std::optional<VtkReport> readWithVtk(const std::filesystem::path& file, const std::vector<std::string>& pythons) {
    // The source folder of the tests by its absolute path: __FILE__ may be relative to the build.
    const std::filesystem::path script = std::filesystem::path(VEMTO_TEST_SOURCES) / "output" / "vtk_check.py";
    for (const std::string& python : pythons) {
        // Stderr is merged into the output so a failing script's messages reach the test. The
        // script and file paths are passed in single quotes.
        const std::string command = python + " '" + script.string() + "' '" + file.string() + "' 2>&1";
        std::FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) continue;
        VtkReport report;
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, pipe)) report.output += buffer;
        const int status = pclose(pipe);
        // A run ended by a signal counts as exit code -1.
        report.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        // Other nonzero exits still return the report so the test can print the output.
        if (report.exitCode == 3 || report.exitCode == 127) continue;  // no VTK, or no python
        std::istringstream in(report.output);
        // Each line's first word selects a field, and lines with other words are ignored. An array
        // line reads its name, components, tuples, min and max.
        for (std::string line; std::getline(in, line);) {
            std::istringstream w(line);
            std::string key;
            w >> key;
            if (key == "class") w >> report.dataClass;
            if (key == "points") w >> report.points;
            if (key == "cells") w >> report.cells;
            if (key == "minsize") w >> report.minSize;
            if (key == "size") w >> report.size;
            if (key == "dimensions")
                for (int d = 0; w >> d;) report.dimensions.push_back(d);
            if (key == "array") {
                std::string name;
                VtkReport::Array a;
                w >> name >> a.components >> a.tuples >> a.min >> a.max;
                report.arrays[name] = a;
            }
        }
        return report;
    }
    // No report comes back when every interpreter failed to start or reported no VTK or no Python.
    return std::nullopt;
}

}  // namespace vemto::test
