// Small channel grids for the export tests, laid out as the grid builder lays out a block (columns
// from i = 2 and j = 2, grid lines from 1), and readers of the written files: a strict parser of
// the Tecplot format and VTK's own reader run as a separate python program.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace vemto::test {

struct ExportCase {
    ScratchDir dir;
    Model m;
    int ci, cj;

    // Block 1 of ci x cj columns (i = 2..ci + 1, j = 2..cj + 1) on grid lines 1..ci + 1 and
    // 1..cj + 1 of spacing dx, dy; column (i, j) gets cellsOf(i, j) cells; grid point (i, j) the
    // depth depthOf(i, j) below the water level 0. With geometry and water columns (i outer,
    // j inner) and NoGridLinesK = nk; `configure` sets parameters before the arrays are made.
    ExportCase(int ci, int cj, int nk, const std::function<int(int, int)>& cellsOf,
               const std::function<double(int, int)>& depthOf, double dx = 1.0, double dy = 1.0,
               const std::function<void(Parameters&)>& configure = {});

    // Adds a list entry of "G 24".
    void add(char letter, int level = 1, int size = 0);
    // Every cell gets f(cell) in a.
    void fill(Array1<double>& a, const std::function<double(int)>& f);
};

// One Tecplot zone as a strict reader of the format sees it. `error` names the first violation.
struct TecplotFile {
    std::string title;
    std::vector<std::string> variables;
    int points = 0, elements = 0;  // FEPOINT zone: N and E
    int ni = 0, nj = 0;            // POINT zone: I and J
    std::vector<std::vector<double>> rows;
    std::vector<std::vector<int>> bricks;
    std::string error;
};
// A file of one finite-element zone of bricks in point form (N rows, then E elements of eight
// node numbers within 1..N) or, with `ordered`, one ordered zone in point form (I x J rows). Every
// row must carry exactly one value per variable, and nothing may follow the zone.
TecplotFile parseTecplot(const std::string& text, bool ordered);

// What VTK's legacy reader gives for a file (see tests/output/vtk_check.py).
struct VtkReport {
    std::string dataClass;
    long points = 0, cells = 0;
    std::vector<int> dimensions;
    double minSize = 0.0, size = 0.0;
    struct Array {
        int components = 0;
        long tuples = 0;
        double min = 0.0, max = 0.0;
    };
    std::map<std::string, Array> arrays;
    int exitCode = 0;
    std::string output;
};
// The programs that may run tests/output/vtk_check.py, tried in this order: Debian's python3
// (python3-vtk9), the python3 on PATH, then ParaView's pvpython on PATH (python3-paraview: Debian's
// two packages cannot be installed together).
inline const std::vector<std::string> kVtkPythons = {"/usr/bin/python3", "python3", "pvpython"};
// The report of the first of `pythons` that has VTK; one without VTK (exit 3) or missing (127)
// passes to the next. nullopt when none has VTK.
std::optional<VtkReport> readWithVtk(const std::filesystem::path& file,
                                     const std::vector<std::string>& pythons = kVtkPythons);

}  // namespace vemto::test
