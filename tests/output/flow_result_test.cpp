// The flow result file: its text and binary forms, the name it is written under, the read back by
// task letter R, and the files the reader refuses without changing the fields.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "flow/flow_fixture.h"
#include "output/flow_result.h"
#include "support/test_support.h"

namespace vemto {
namespace {

using test::endCodeOf;

// A channel of 4 x 3 columns of 3 cells with a distinct value in every cell and surface.
struct ResultCase {
    test::FlowCase f{4, 3, 3};
    Model& m = f.m;

    ResultCase() {
        Grid& g = m.grid;
        g.FileNoCells = g.NoCells;
        g.FileNoSurfaces = g.NoSurfaces;
        g.FileNoBlocks = g.NoBlocks;
        FlowState& fl = m.flow;
        f.fill(fl.Cu, [](int c) { return 1.5 - 0.01 * c; });
        f.fill(fl.Cv, [](int c) { return -0.003 * c; });
        f.fill(fl.Cw, [](int c) { return 1e-5 * (c % 5) - 2e-5; });
        f.fill(fl.Ckinen, [](int c) { return 0.002 + 1e-4 * c; });
        f.fill(fl.Cepsilon, [](int c) { return 0.0004 + 3e-6 * c; });
        f.fill(fl.Cpres, [](int c) { return -981.0 * c / 7.0; });
        for (int s = 1; s <= g.NoSurfaces; ++s) fl.Fflux[s] = 37.0 * std::sin(s);
        m.run.SimTime = 12.5;
        m.run.Iter = 17;
        m.eq.MaxResidual = {0.0, 0.1, 0.2, 0.3, 0.0004, 5.0, 60.0};
        m.par.Roughness = 0.05;
    }

    // The seven arrays of the result, elements 0 .. count.
    std::vector<std::vector<double>> fields() const {
        const FlowState& fl = m.flow;
        const int n = m.grid.NoCells;
        return {test::FlowCase::copy(fl.Cu, n),       test::FlowCase::copy(fl.Cv, n),
                test::FlowCase::copy(fl.Cw, n),       test::FlowCase::copy(fl.Ckinen, n),
                test::FlowCase::copy(fl.Cepsilon, n), test::FlowCase::copy(fl.Cpres, n),
                test::FlowCase::copy(fl.Fflux, m.grid.NoSurfaces)};
    }
    void clearFields() {
        for (Array1<double>* a : {&m.flow.Cu, &m.flow.Cv, &m.flow.Cw, &m.flow.Ckinen, &m.flow.Cepsilon, &m.flow.Cpres,
                                  &m.flow.Fflux})
            a->fill(0.0);
    }
    std::optional<int> write() {
        return endCodeOf(m, [](Model& x) { WriteResult(x, 1); });
    }
    // readres's result, or the exit code of an end of the process.
    int read() {
        int result = 0;
        const auto code = endCodeOf(m, [&](Model& x) { result = readres(x); });
        return code ? *code : result;
    }
    std::string log() const { return f.dir.read("boogie"); }
};

void expectClose(const std::vector<std::vector<double>>& a, const std::vector<std::vector<double>>& b, double rel) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t k = 0; k < a.size(); ++k) {
        ASSERT_EQ(a[k].size(), b[k].size());
        for (std::size_t i = 1; i < a[k].size(); ++i)
            EXPECT_NEAR(a[k][i], b[k][i], rel * std::fabs(a[k][i])) << "array " << k << " element " << i;
    }
}

TEST(FlowResult, TextFormLineByLine) {
    ResultCase r;
    const Grid& g = r.m.grid;
    ASSERT_FALSE(r.write());
    const std::string text = r.f.dir.read("result");
    const std::string head = " 12.500000 seconds\n"
                             "Results, iter = 17\n"
                             "Residuals: 0.100000 0.200000 0.300000 0.000400 5.000000 60.000000\n"
                             "Roughness : 0.050000\n" +
                             format("U %d %d %d 1 0 0\n", g.NoPoints, g.NoCells, g.NoSurfaces) +
                             " i     u     v     w     k    e     p\n"
                             "C 1 1.49000000e+00 -3.00000000e-03 -1.00000000e-05"
                             " 2.10000000e-03 4.03000000e-04 -1.40142857e+02\n";
    EXPECT_EQ(text.substr(0, head.size()), head);
    EXPECT_TRUE(text.ends_with(format("F %d %14.8e\n", g.NoSurfaces, 37.0 * std::sin(g.NoSurfaces))));
    std::size_t lines = 0;
    for (char ch : text) lines += ch == '\n';
    EXPECT_EQ(lines, 6u + static_cast<std::size_t>(g.NoCells + g.NoSurfaces));
}

// Written and read back by letter R: the same fields to the nine digits of the format, the eddy
// viscosity from k and epsilon, the previous-step fields, and the flags of a started flow.
TEST(FlowResult, TextRoundTrip) {
    ResultCase r;
    Model& m = r.m;
    const auto before = r.fields();
    ASSERT_FALSE(r.write());
    r.clearFields();
    ASSERT_TRUE(m.flow.CuOld.allocate(0, m.grid.NoCells) && m.flow.CvOld.allocate(0, m.grid.NoCells) &&
                m.flow.CwOld.allocate(0, m.grid.NoCells) && m.flow.CpresOld.allocate(0, m.grid.NoCells) &&
                m.flow.CkOld.allocate(0, m.grid.NoCells) && m.flow.CepsOld.allocate(0, m.grid.NoCells));
    EXPECT_EQ(r.read(), 0);
    expectClose(before, r.fields(), 1e-8);
    const int c = 5;
    const double k = m.flow.Ckinen[c], e = m.flow.Cepsilon[c];
    EXPECT_DOUBLE_EQ(m.flow.Cgamma[c], std::min(m.par.MaxGamma, m.par.MinGamma + 90.0 * k * k / (e + 1e-20)));
    EXPECT_EQ(m.flow.CvertGamma[c], m.flow.Cgamma[c]);
    EXPECT_EQ(m.flow.CpresOld[c], m.flow.Cpres[c]);
    EXPECT_EQ(m.it.FlowStarted, 1);
    EXPECT_EQ(m.run.BedresInflowFlag, 1);
    EXPECT_EQ(m.run.StatusText.get(), " Have finished reading 'result'");
    EXPECT_EQ(r.log(), "Have not used 'bedres' file\n In readres \n\n" +
                           format("Have read %d cell values from result file\n", m.grid.NoCells));
}

// With appended levels (more cells and surfaces in use than the grid file holds) the file holds
// the three-dimensional grid, and the reader compares it with the same counts.
TEST(FlowResult, AppendedLevelsReadTheirOwnFile) {
    ResultCase r;
    Grid& g = r.m.grid;
    g.FileNoCells = g.NoCells - 6;
    g.FileNoSurfaces = g.NoSurfaces - 10;
    ASSERT_FALSE(r.write());
    const auto before = r.fields();
    r.m.flow.Cu[1] = 99.0;
    r.m.flow.Cu[g.NoCells] = 98.0;
    EXPECT_EQ(r.read(), 0) << r.log();
    EXPECT_NEAR(r.m.flow.Cu[1], before[0][1], 1e-8);
    EXPECT_EQ(r.m.flow.Cu[g.NoCells], 98.0);  // a cell of the appended levels is not in the file
}

// The binary form holds the seven arrays from element 0 exactly, in little-endian doubles.
TEST(FlowResult, BinaryRoundTrip) {
    ResultCase r;
    Model& m = r.m;
    m.par.ResultFileCode = 15;
    m.flow.Cu[0] = 0.25;
    const auto before = r.fields();
    ASSERT_FALSE(r.write());
    EXPECT_FALSE(r.f.dir.exists("result"));
    const std::string bytes = r.f.dir.read("resultb");
    ASSERT_EQ(bytes.size(), 8u * (6u * (m.grid.NoCells + 1u) + m.grid.NoSurfaces + 1u));
    EXPECT_EQ(bytes.substr(0, 8), std::string("\0\0\0\0\0\0\xd0\x3f", 8));  // 0.25
    r.clearFields();
    EXPECT_EQ(r.read(), 0);
    EXPECT_EQ(r.fields(), before);
    EXPECT_TRUE(r.log().ends_with("Have read 0 cell values from resultb file\n"));
}

// The name by F 257, P 10 / P 15, F 308 and F 48; numbered files never overwrite each other.
TEST(FlowResult, FileNames) {
    struct Case {
        int debug, interval, from, mpi, code;
        std::vector<const char*> names;  // written by successive calls
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0, {"result", "result"}},
        {2, 5, 0, 0, 15, {"result.csh", "result.csh"}},
        {0, 5, 0, 0, 0, {"result.0000", "result.0001", "result.0002"}},
        {0, 0, 3, 0, 15, {"result.0000", "result.0001"}},
        {0, 0, 0, 4, 0, {"result.mpi4"}},
        {0, 1, 0, 4, 0, {"result.mpi4.0000", "result.mpi4.0001"}},
        {0, 0, 0, 0, 15, {"resultb"}},
    };
    for (const Case& c : cases) {
        ResultCase r;
        Parameters& p = r.m.par;
        p.DebugFileLevel = c.debug, p.ResultInterval = c.interval, p.ResultFromIter = c.from;
        p.MpiNumber = c.mpi, p.ResultFileCode = c.code;
        std::vector<std::string> contents;
        for (const char* name : c.names) {
            ++r.m.run.Iter;
            ASSERT_FALSE(r.write());
            EXPECT_TRUE(r.f.dir.exists(name)) << name;
            contents.push_back(r.f.dir.read(name));
        }
        int files = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(r.f.dir.path())) ++files;
        EXPECT_EQ(files, static_cast<int>(std::set<std::string>(c.names.begin(), c.names.end()).size()) + 1) << c.names[0];
        // A numbered series keeps every write: the first file still holds the first iteration.
        if (c.code != 15 && c.names.size() > 1 && std::string(c.names[0]) != c.names[1]) {
            EXPECT_NE(contents[0].find("Results, iter = 18\n"), std::string::npos) << c.names[0];
        }
    }
}

// A file that cannot be created, or a disk that is full, ends the process with -3 and never
// announces the result.
TEST(FlowResult, UnwritableFilesEndTheRun) {
    for (int code : {0, 15}) {
        ResultCase r;
        r.m.par.ResultFileCode = code;
        const std::string name = code == 15 ? "resultb" : "result";
        std::filesystem::create_symlink("/dev/full", r.f.dir.path() / name);
        EXPECT_EQ(r.write(), -3);
        EXPECT_EQ(r.m.run.StatusText.get(), "cannot write file '" + name + "' ");
        EXPECT_EQ(r.log(), "Error: could not write the whole file '" + name + "': No space left on device\n");
    }
    ResultCase r;
    std::filesystem::create_directory(r.f.dir.path() / "result");
    EXPECT_EQ(r.write(), -3);
    EXPECT_EQ(r.m.run.StatusText.get(), "cannot open file 'result' ");
    EXPECT_EQ(r.log(), "Error: cannot open file 'result' for writing: Is a directory\n");
}

// A missing "result" leaves the fields at rest; the warning ends its line in the log, so the next
// message starts on a line of its own, and goes to the warning report (stderr of vemto-batch).
TEST(FlowResult, MissingTextResultIsAWarning) {
    ResultCase r;
    std::string warnings;
    r.m.run.WarningReport = [&](std::string_view w) { warnings += w; };
    const auto before = r.fields();
    EXPECT_EQ(r.read(), 1);
    EXPECT_EQ(r.fields(), before);
    EXPECT_EQ(r.m.it.FlowStarted, 0);
    EXPECT_EQ(r.m.run.StatusText.get(), "cannot open file result ");
    const std::string warning = "Warning: have not been able to open the file 'result' for reading \n";
    EXPECT_EQ(r.log(), "Have not used 'bedres' file\n" + warning);
    EXPECT_EQ(warnings, warning);
}

// Files the reader refuses: the reason in the log and the status text, every field unchanged.
TEST(FlowResult, RefusedTextFilesChangeNothing) {
    struct Case {
        const char* name;
        std::function<std::string(const std::string&, const Grid&)> edit;
        const char* logged;
    };
    auto replace = [](std::string s, const std::string& from, const std::string& to) {
        const std::size_t at = s.find(from);
        return at == std::string::npos ? s : s.replace(at, from.size(), to);
    };
    const Case cases[] = {
        {"truncated",
         [](const std::string& s, const Grid&) { return s.substr(0, s.rfind("F ")); },
         "the file ends before the flux of the last surface\n"},
        {"cell beyond the grid",
         [&](const std::string& s, const Grid& g) { return replace(s, "\nC 7 ", format("\nC %d ", g.NoCells + 1)); },
         "is not a cell of the grid"},
        {"cell 0", [&](const std::string& s, const Grid&) { return replace(s, "\nC 7 ", "\nC 0 "); },
         "cell number 0 is not a cell of the grid"},
        {"surface beyond the grid",
         [&](const std::string& s, const Grid& g) { return replace(s, "\nF 3 ", format("\nF %d ", g.NoSurfaces + 5)); },
         "is not a surface of the grid"},
        {"not a number", [&](const std::string& s, const Grid&) { return replace(s, "\nC 7 ", "\nC 7 abc "); },
         "C line 7 does not hold a cell number and six numbers\n"},
        {"nan", [&](const std::string& s, const Grid&) { return replace(s, "\nF 2 ", "\nF 2 nan\nF 2 "); },
         "F line 2 does not hold a surface number and a number\n"},
        {"no size line", [&](const std::string& s, const Grid&) { return replace(s, "\nU ", "\nu "); },
         "a C line comes before the U line with the grid sizes\n"},
        {"empty", [](const std::string&, const Grid&) { return std::string(); },
         "the file has no U line with the grid sizes\n"},
    };
    for (const Case& c : cases) {
        ResultCase r;
        ASSERT_FALSE(r.write());
        r.f.dir.write("result", c.edit(r.f.dir.read("result"), r.m.grid));
        r.clearFields();
        const auto before = r.fields();
        EXPECT_EQ(r.read(), -1) << c.name;
        EXPECT_EQ(r.fields(), before) << c.name;
        EXPECT_EQ(r.m.it.FlowStarted, 0) << c.name;
        EXPECT_EQ(r.m.run.BedresInflowFlag, 0) << c.name;
        EXPECT_EQ(r.m.run.StatusText.get(), " Error reading result file        ") << c.name;
        EXPECT_NE(r.log().find("Error reading result file 'result': "), std::string::npos) << c.name << r.log();
        EXPECT_NE(r.log().find(c.logged), std::string::npos) << c.name << "\n" << r.log();
    }
}

// A result of another grid: the size report with the line of the count that differs.
TEST(FlowResult, ResultOfAnotherGrid) {
    ResultCase r;
    const Grid& g = r.m.grid;
    ASSERT_FALSE(r.write());
    std::string text = r.f.dir.read("result");
    const std::string u = format("U %d %d %d 1 0 0\n", g.NoPoints, g.NoCells, g.NoSurfaces);
    text.replace(text.find(u), u.size(), format("U %d %d %d 2 0 0\n", g.NoPoints, g.NoCells, g.NoSurfaces));
    r.f.dir.write("result", text);
    r.clearFields();
    const auto before = r.fields();
    r.m.grid.MaxDepth = 1.25;
    EXPECT_EQ(r.read(), -1);
    EXPECT_EQ(r.fields(), before);
    const std::string report = "Error reading result file, array size is not the same as in the grid\n" +
                               format("Number of cells in grid is %d, and number of cells in result file is %d\n",
                                      g.NoCells, g.NoCells) +
                               "No. blocks in grid: 1, no. blocks in result file: 2\n"
                               "MaxDepth = 1.250000\n"
                               "\nAdvice for fixing the problem: \n";
    EXPECT_NE(r.log().find(" In readres \n\n" + report), std::string::npos) << r.log();
    EXPECT_TRUE(r.log().ends_with("an H at the end of the F 2 data set. Then read this file before reading the result file\n"));
    EXPECT_EQ(r.m.run.StatusText.get(), " Error reading result file        ");
}

// A binary result of another size (a truncated file, another grid) ends the run with -4 before
// any value is stored.
TEST(FlowResult, BinaryOfAnotherSizeEndsTheRun) {
    const std::function<std::string(const std::string&)> edits[] = {
        [](const std::string& b) { return b.substr(0, b.size() - 8); },  // ends inside the fluxes
        [](const std::string& b) { return b.substr(0, 8); },             // one value of u only
        [](const std::string& b) { return b + std::string(16, '\0'); },  // a larger grid
    };
    for (const auto& edit : edits) {
        ResultCase r;
        r.m.par.ResultFileCode = 15;
        ASSERT_FALSE(r.write());
        r.f.dir.write("resultb", edit(r.f.dir.read("resultb")));
        r.clearFields();
        const auto before = r.fields();
        EXPECT_EQ(r.read(), -4);
        EXPECT_EQ(r.fields(), before);
        EXPECT_NE(r.log().find("Error reading 'resultb' file\n"), std::string::npos) << r.log();
    }
    ResultCase r;
    r.m.par.ResultFileCode = 15;
    EXPECT_EQ(r.read(), -3);
    EXPECT_EQ(r.m.run.StatusText.get(), "cannot open file 'resultb' ");
}

}  // namespace
}  // namespace vemto
