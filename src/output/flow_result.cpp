#include "output/flow_result.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>
#include <string>
#include <system_error>
#include <vector>

#include "output/bed_result.h"
#include "output/number_text.h"
#include "output/numbered_files.h"
#include "runcontrol/text_file.h"
#include "runcontrol/formatted_reader.h"
#include "runcontrol/input_file.h"
#include "model/model.h"
#include "runcontrol/thread_count.h"

namespace vemto {

namespace {

// The seven arrays of the binary form, in file order; each is written from element 0.
std::array<Array1<double>*, 7> binaryArrays(FlowState& f) {
    return {&f.Cu, &f.Cv, &f.Cw, &f.Ckinen, &f.Cepsilon, &f.Cpres, &f.Fflux};
}

// Number of values of binary array a (0..5 per cell, 6 per surface) of the current grid.
std::size_t binaryLength(const Grid& g, std::size_t a) {
    return static_cast<std::size_t>(a < 6 ? g.NoCells : g.NoSurfaces) + 1;
}

// The "C" lines of cells first..last and the "F" lines of surfaces from..to, appended to out
// ("C %d %14.8e ..." and "F %d %14.8e" as printf writes them).
void appendRecords(const Model& m, std::string& out, int first, int last, int from, int to) {
    const FlowState& fl = m.flow;
    for (int c = first; c <= last; ++c) {
        out += "C ";
        appendInt(out, c);
        for (const Array1<double>* a : {&fl.Cu, &fl.Cv, &fl.Cw, &fl.Ckinen, &fl.Cepsilon, &fl.Cpres}) {
            out += ' ';
            appendScientific(out, (*a)[c], 14, 8);
        }
        out += '\n';
    }
    for (int s = from; s <= to; ++s) {
        out += "F ";
        appendInt(out, s);
        out += ' ';
        appendScientific(out, fl.Fflux[s], 14, 8);
        out += '\n';
    }
}

void writeText(const Model& m, TextFile& f) {
    const Grid& g = m.grid;
    const auto& r = m.eq.MaxResidual;
    f.printf(" %lf seconds\n", m.run.SimTime);
    f.printf("Results, iter = %d\n", m.run.Iter);
    f.printf("Residuals: %lf %lf %lf %lf %lf %lf\n", r[1], r[2], r[3], r[4], r[5], r[6]);
    f.printf("Roughness : %lf\n", m.par.Roughness);
    f.printf("U %d %d %d %d %d %d\n", g.NoPoints, g.FileNoCells, g.FileNoSurfaces, g.FileNoBlocks,
             g.FileNoConnections, g.FileNoConnSurfaces);
    f.printf(" i     u     v     w     k    e     p\n");
    // The records are formatted in pieces of whole lines, on the run's threads when F 206 asks
    // for them, and written in order: the file is the same whatever the thread count.
    constexpr int kPieceLines = 16384;
    const int cellPieces = (std::max(g.FileNoCells, 0) + kPieceLines - 1) / kPieceLines;
    const int surfacePieces = (std::max(g.FileNoSurfaces, 0) + kPieceLines - 1) / kPieceLines;
    const int pieces = cellPieces + surfacePieces;
    const int threads = std::min(threadParts(m.par.NoThreads), 64);
    constexpr int kBatch = 64;  // pieces formatted before they are written, to bound the memory
    // Room for the longest line (a ten-digit number and six negative numbers with three-digit
    // exponents) is taken before the threads start, so nothing is allocated inside the region.
    constexpr std::size_t kLineRoom = 120;
    std::vector<std::string> text(static_cast<std::size_t>(std::min(pieces, kBatch)));
    for (std::string& t : text) t.reserve(kPieceLines * kLineRoom);
    for (int start = 0; start < pieces; start += kBatch) {
        const int n = std::min(kBatch, pieces - start);
#pragma omp parallel for num_threads(threads) schedule(dynamic, 1) if (threads > 1 && n > 1)
        for (int k = 0; k < n; ++k) {
            const int piece = start + k;
            std::string& out = text[static_cast<std::size_t>(k)];
            out.clear();
            if (piece < cellPieces) {
                const int first = piece * kPieceLines + 1;
                appendRecords(m, out, first, std::min(first + kPieceLines - 1, g.FileNoCells), 1, 0);
            } else {
                const int from = (piece - cellPieces) * kPieceLines + 1;
                appendRecords(m, out, 1, 0, from, std::min(from + kPieceLines - 1, g.FileNoSurfaces));
            }
        }
        for (int k = 0; k < n; ++k) f.write(text[static_cast<std::size_t>(k)].data(), text[static_cast<std::size_t>(k)].size());
    }
}

// Little-endian 8-byte IEEE doubles, whatever the byte order of the machine.
void writeBinary(Model& m, TextFile& f) {
    std::vector<unsigned char> bytes;
    auto arrays = binaryArrays(m.flow);
    for (std::size_t a = 0; a < arrays.size(); ++a) {
        const std::size_t n = binaryLength(m.grid, a);
        bytes.resize(8 * n);
        for (std::size_t i = 0; i < n; ++i) {
            const auto bits = std::bit_cast<std::uint64_t>((*arrays[a])[static_cast<long>(i)]);
            for (int k = 0; k < 8; ++k) bytes[8 * i + static_cast<std::size_t>(k)] = static_cast<unsigned char>(bits >> (8 * k));
        }
        f.write(bytes.data(), bytes.size());
    }
}

// The records of a text result as read, kept apart from the model until the whole file has been
// checked.
struct CellRecord {
    int c;
    std::array<double, 6> v;  // u, v, w, k, epsilon, p
};

// The run log is open while the reader runs; every return closes it.
struct LogClosed {
    Model& m;
    ~LogClosed() { m.run.log.close(); }
};

// The report of a "U" line whose counts do not fit the grid.
void sizeReport(Model& m, const std::array<int, 6>& file, const std::array<int, 6>& grid) {
    logText(m, "Error reading result file, array size is not the same as in the grid\n");
    logf(m, "Number of cells in grid is %d, and number of cells in result file is %d\n", grid[1], file[1]);
    static const char* const kLines[6] = {
        "No. points in grid: %d, no. points in result file: %d\n",
        "No. cells in grid: %d, no. cells in result file: %d\n",
        "No. surfaces in grid: %d, no. surfaces in result file: %d\n",
        "No. blocks in grid: %d, no. blocks in result file: %d\n",
        "No. connections in grid: %d, no. connections in result file: %d\n",
        "No. connecting surfaces in grid: %d, in result file: %d\n",
    };
    for (std::size_t k = 0; k < 6; ++k)
        if (file[k] != grid[k]) logf(m, kLines[k], grid[k], file[k]);
    logf(m, "MaxDepth = %lf\n", m.grid.MaxDepth);
    for (const char* line :
         {"\nAdvice for fixing the problem: \n",
          "If you are not using an F 112 data set in the control file, then the error \n",
          "comes from you are reading a result file prodeuced from a different grid.\n",
          "If you are using an F 112 data set in the control file, you can try to \n",
          "Add an F 209 data set in the control file, with the same value as.\n",
          "the floating point number on the second line on the bedres file\n",
          "If you are reading a bedres file, check that the result and bedres files \n",
          "are written at the same time\n",
          "If you are reading the 'result' file together with the \n",
          "'bedres' file, remember the 'bedres' file will only be \n",
          "read if the F 37 data set is larger than zero\n",
          "If you are reading an unstruc file that is written at the same time as the result file,\n",
          "then the F 112 data set should be removed from the control file\n",
          "Otherwise, the F 112 1 data set should be in the control file\n",
          "Another cause of this error can be if you are using an F 99 data set\n",
          "with an integer above 1\n",
          "If none of these methods work, you can write the whole grid in the unstruc file by using\n",
          "an H at the end of the F 2 data set. Then read this file before reading the result file\n"})
        logText(m, line);
}

constexpr const char* kReadError = " Error reading result file        ";

// A text result that cannot be used: the reason in the log and the status text; nothing changed.
int refuse(Model& m, const std::string& name, const std::string& why) {
    logf(m, "Error reading result file '%s': %s\n", name.c_str(), why.c_str());
    setStatus(m, kReadError);
    return -1;
}

// Reads the text result into records, checks them against the grid and only then stores them.
// Returns the number of "C" lines stored, or -1 when the file was refused.
int readText(Model& m, const std::string& name, FormattedReader& in) {
    const Grid& g = m.grid;
    const Parameters& p = m.par;
    const std::array<int, 6> grid{g.NoPoints, g.FileNoCells, g.FileNoSurfaces, g.FileNoBlocks, g.FileNoConnections,
                                  g.FileNoConnSurfaces};
    const long maxSteps = 20L * p.NoGridLinesI * p.NoGridLinesJ * (p.NoGridLinesK + 1L);

    std::vector<CellRecord> cells;
    std::vector<std::pair<int, double>> faces;
    bool sized = false, complete = false;
    for (long step = 0; step < maxSteps && !complete; ++step) {
        const int ch = in.get();
        if (ch == FormattedReader::kEof) break;
        if (ch == 'U') {
            std::array<int, 6> file{};
            if (in.scan("%d%d%d%d%d%d", &file[0], &file[1], &file[2], &file[3], &file[4], &file[5]) != 6)
                return refuse(m, name, "the U line does not hold six whole numbers");
            if (file != grid) {
                sizeReport(m, file, grid);
                setStatus(m, kReadError);
                return -1;
            }
            sized = true;
        } else if (ch == 'C') {
            CellRecord r{};
            auto& v = r.v;
            if (in.scan("%d%lf%lf%lf%lf%lf%lf", &r.c, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]) != 7)
                return refuse(m, name, format("C line %zu does not hold a cell number and six numbers", cells.size() + 1));
            if (!sized) return refuse(m, name, "a C line comes before the U line with the grid sizes");
            if (r.c < 1 || r.c > g.FileNoCells)
                return refuse(m, name, format("cell number %d is not a cell of the grid (1 to %d)", r.c, g.FileNoCells));
            cells.push_back(r);
        } else if (ch == 'F') {
            int s = 0;
            double flux = 0.0;
            if (in.scan("%d%lf", &s, &flux) != 2)
                return refuse(m, name, format("F line %zu does not hold a surface number and a number", faces.size() + 1));
            if (!sized) return refuse(m, name, "an F line comes before the U line with the grid sizes");
            if (s < 1 || s > g.FileNoSurfaces)
                return refuse(m, name,
                              format("surface number %d is not a surface of the grid (1 to %d)", s, g.FileNoSurfaces));
            faces.emplace_back(s, flux);
            complete = s == g.FileNoSurfaces;
        }
    }
    if (!sized) return refuse(m, name, "the file has no U line with the grid sizes");
    if (!complete) return refuse(m, name, "the file ends before the flux of the last surface");

    FlowState& f = m.flow;
    for (const CellRecord& r : cells) {
        const int c = r.c;
        f.Cu[c] = r.v[0];
        f.Cv[c] = r.v[1];
        f.Cw[c] = r.v[2];
        f.Ckinen[c] = r.v[3];
        f.Cepsilon[c] = r.v[4];
        f.Cpres[c] = r.v[5];
        const double gamma =
            std::min(p.MaxGamma, p.MinGamma + p.ArtEddyVisc + 90.0 * r.v[3] * r.v[3] / (r.v[4] + 1e-20));
        f.Cgamma[c] = gamma;
        f.CvertGamma[c] = gamma;
    }
    for (const auto& [s, flux] : faces) f.Fflux[s] = flux;
    m.run.BedresInflowFlag = 1;
    return static_cast<int>(cells.size());
}

// Reads "resultb": seven arrays of the current grid's sizes, checked in full before any is stored.
// The file's size is checked against the grid before a byte is read.
void readBinary(Model& m) {
    const std::string name = "resultb";
    auto arrays = binaryArrays(m.flow);
    std::size_t expected = 0;
    for (std::size_t a = 0; a < arrays.size(); ++a) expected += 8 * binaryLength(m.grid, a);
    const auto wrongSize = [&](std::uintmax_t bytes) {
        logText(m, "Error reading 'resultb' file\n");
        logf(m, "The file holds %ju bytes; the grid of %d cells and %d surfaces needs %zu\n", bytes, m.grid.NoCells,
             m.grid.NoSurfaces, expected);
        setStatus(m, kReadError);
        endProcess(m, -4);
    };
    std::string refusal, unopened;
    std::optional<FormattedReader> in = FormattedReader::openBytes(m.run.file(name), expected, refusal, &unopened);
    if (!in && !refusal.empty()) {
        std::error_code ec;
        const std::uintmax_t size = std::filesystem::file_size(m.run.file(name), ec);
        if (!ec && size > expected) wrongSize(size);
        logText(m, "Error reading 'resultb' file\n");
        logf(m, "The file cannot be read: %s\n", refusal.c_str());
        setStatus(m, kReadError);
        endProcess(m, -4);
    }
    if (!in) {
        setStatus(m, "cannot open file 'resultb' ");
        logText(m, withReason(" cannot open file 'resultb' for reading ", unopened));
        endProcess(m, -3);
    }
    const std::string_view bytes = in->text();
    if (bytes.size() != expected) wrongSize(bytes.size());
    std::vector<double> values(bytes.size() / 8);
    bool finite = true;
    for (std::size_t i = 0; i < values.size(); ++i) {
        std::uint64_t bits = 0;
        for (int k = 0; k < 8; ++k)
            bits |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[8 * i + static_cast<std::size_t>(k)]))
                    << (8 * k);
        values[i] = std::bit_cast<double>(bits);
        finite = finite && std::isfinite(values[i]);
    }
    if (!finite) {
        logText(m, "Error reading 'resultb' file\n");
        logText(m, "The file holds values that are not numbers\n");
        setStatus(m, kReadError);
        endProcess(m, -4);
    }
    std::size_t at = 0;
    for (std::size_t a = 0; a < arrays.size(); ++a)
        for (std::size_t i = 0; i < binaryLength(m.grid, a); ++i) (*arrays[a])[static_cast<long>(i)] = values[at++];
}

}  // namespace

void WriteResult(Model& m, int) {
    const Parameters& p = m.par;
    const bool binary = p.ResultFileCode == 15;
    std::string name, shown;
    if (p.DebugFileLevel == 2) {
        name = "result.csh";
        shown = "result";
    } else if (InterimResultsOn(m)) {
        name = p.MpiNumber != 0 ? FirstFreeSeriesName(m, format("result.mpi%d.", p.MpiNumber), 4)
                                : FirstFreeSeriesName(m, "result.", 4);
        shown = name;
    } else if (binary) {
        name = "resultb";
        shown = "result";
    } else {
        name = p.MpiNumber != 0 ? format("result.mpi%d", p.MpiNumber) : "result";
        shown = name;
    }
    TextFile f(m.run.file(name), binary ? "wb" : "w");
    if (!f) endOnUnopenedFile(m, f, name, shown, -3);
    if (binary)
        writeBinary(m, f);
    else
        writeText(m, f);
    closeOrEnd(m, f, name, -3);
}

int readres(Model& m) {
    const Parameters& p = m.par;
    openLogOrEnd(m);
    LogClosed closed{m};

    if (ReadBedResult(m) < 0) {
        setStatus(m, kReadError);
        return -1;
    }

    int cellLines = 0;
    std::string name;
    if (p.ResultFileCode == 15) {
        name = "resultb";
        readBinary(m);
    } else {
        name = p.MpiNumber > 0 ? format("result.mpi%d", p.MpiNumber) : "result";
        auto in = openInput(m, name);
        if (!in) {
            setStatus(m, "cannot open file " + name + " ");
            // The run goes on from rest: the user is told, on a line of its own.
            logWarning(m, format("Warning: have not been able to open the file '%s' for reading \n", name.c_str()));
            return 1;
        }
        m.run.RoutineText.set(" Readres-reading results ");
        logText(m, " In readres \n\n");
        cellLines = readText(m, name, *in);
        if (cellLines < 0) return -1;
    }

    FlowState& f = m.flow;
    f.keepAsOld(1, m.grid.NoCells);
    logf(m, "Have read %d cell values from %s file\n", cellLines, name.c_str());
    setStatus(m, " Have finished reading 'result'");
    m.it.FlowStarted = 1;
    m.run.ReadingInput = 0;
    return 0;
}

}  // namespace vemto
