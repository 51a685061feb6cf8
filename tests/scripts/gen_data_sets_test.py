#!/usr/bin/env python3
"""Tests of scripts/gen-data-sets on a small source tree: the task letters that read a data set
(calls through the task table, stored driver steps, constructors and template calls; the reader's
own entries and the control.new writer are no readers; a hidden helper is found in its own file)
and which parameters an entry sets and which it only uses; and that the generator knows every
parameter the real reader's entries name, also one whose defaults go on over several lines."""
import glob
import os
import re
import sys
import tempfile
from importlib.machinery import SourceFileLoader

sys.dont_write_bytecode = True  # no cache beside the generator in the source tree

gen = SourceFileLoader("gen_data_sets", os.path.join(sys.argv[1], "scripts", "gen-data-sets")).load_module()

TREE = {
    "src/runcontrol/params_a.h": """
struct ParamsA {
    int Alpha = 0;       // F 1
    int Beta = 0;        // F 2
    double Gamma = 1.0;  // F 3
    int Delta = 0;       // F 4
    int Eps = 0;         // F 5
    int Zeta = 0;        // F 6
    int Eta = 0;         // F 7
    int Theta = 0;       // F 8
    std::array<int, 7> Iota = [] {  // F 9
        std::array<int, 7> a{};
        return a;
    }();
    std::array<double, 4> Kappa = {1.0, 1.0,
                                   1.0, 1.0};  // F 10
};
""",
    "src/runcontrol/datasets_a.cpp": """
namespace vemto {
void F1(DataSetReader& r) { r.scan("%d", &r.p.Alpha); }
void F6(DataSetReader& r) {
    readOne(r, r.p.Zeta, "\\n");
    if (r.p.Beta > 0 && r.p.Zeta > 2) r.warn("both");
}
void registerDataSetsA(DataSetTable& t) {
    t.add('F', 1, F1);
    t.add('F', 6, F6);
}
}  // namespace vemto
""",
    "src/runcontrol/control_reader.cpp": """
namespace vemto {
namespace {
void checks(Model& m) {
    if (m.par.Zeta > 0) logText(m, "{ a brace in a text }");
}
}  // namespace
void kread(Model& m) {
    readDataSets(m);
    checks(m);
}
}  // namespace vemto
""",
    "src/runcontrol/control_new.cpp": """
namespace vemto {
void WriteControlNew(Model& m) { write(m.par.Eta, m.par.Alpha, m.par.Beta); }
}  // namespace vemto
""",
    "src/program/initial_run.cpp": """
namespace vemto {
namespace {
bool flowRun(Model& m, const TaskEntryPoints& t) {
    void (*driver)(Model&) = nullptr;
    if (m.par.Alpha == 1) driver = t.FastDriver;
    if (driver) driver(m);
    return true;
}
bool runTask(Model& m, const TaskEntryPoints& t, char letter, int pass) {
    switch (letter) {
    case 'U': t.ReadGrid(m); break;
    case 'W': return flowRun(m, t);
    case 'H': t.WriteGrid(m); break;
    default: break;
    }
    return true;
}
}  // namespace
void InitialRun(Model& m, const TaskEntryPoints& t) {
    registerOutputHooks(m);
    kread(m);
    for (char letter : {'U', 'W', 'H'}) runTask(m, t, letter, 1);
}
}  // namespace vemto
""",
    "src/flow/wet_area.h": """
namespace vemto {
class WetArea {
public:
    WetArea(Model& m, double l)
        : m_(m), G_(m.par.Gamma) {}
    void walk();
};
}  // namespace vemto
""",
    "src/flow/fast.cpp": """
namespace vemto {
namespace {
template <bool Piezometric>
void limit(Model& m) {
    const int d = m.par.Delta;
}
}  // namespace
void FastDriver(Model& m) {
    m.hooks.StartRun(m);
    WetArea w(m, 1.0);
    limit<true>(m);
}
}  // namespace vemto
""",
    "src/output/output_hooks.cpp": """
namespace vemto {
namespace {
void startRun(Model& m) {
    if (m.par.Beta > 0) return;
}
}  // namespace
void registerOutputHooks(Model& m) {
    DriverHooks& h = m.hooks;
    h.StartRun = startRun;
}
}  // namespace vemto
""",
    "src/grid/grid_files.cpp": """
namespace vemto {
namespace {
void helper(Model& m) { m.par.Eps += 0; }
}  // namespace
int ReadGrid(Model& m) {
    helper(m);
    return 0;
}
}  // namespace vemto
""",
    "src/grid/grid_writer.cpp": """
namespace vemto {
namespace {
void helper(Model&) {}
}  // namespace
int WriteGrid(Model& m) {
    helper(m);
    WriteControlNew(m);
    return 0;
}
}  // namespace vemto
""",
    "src/views/plan_view.cpp": """
namespace vemto {
void drawPlan(Model& m) { draw(m.par.Theta); }
}  // namespace vemto
""",
}

failures = []


def expect(what, got, want):
    if got != want:
        failures.append("%s: got %r, want %r" % (what, got, want))


with tempfile.TemporaryDirectory() as root:
    for name, text in TREE.items():
        os.makedirs(os.path.dirname(os.path.join(root, name)), exist_ok=True)
        with open(os.path.join(root, name), "w", encoding="utf-8") as f:
            f.write(text)
    par = gen.params(root)
    expect("the parameters", sorted(par), sorted(["Alpha", "Beta", "Gamma", "Delta", "Eps", "Zeta", "Eta",
                                                   "Theta", "Iota", "Kappa"]))
    expect("Kappa, whose defaults go on over two lines", par.get("Kappa"), ("", "F 10"))
    readers = gen.task_letters(par, root)
    for name, letters in [
        ("Alpha", {"W"}),        # read in the letter's own helper of the task driver
        ("Beta", {"W"}),         # through a hook: a member that start-up stores a file's own routine in
        ("Gamma", {"W"}),        # in the initialisers of a constructor
        ("Delta", {"W"}),        # in a template called with its arguments
        ("Eps", {"U"}),          # a hidden helper of the same name in H's file reads nothing
        ("Zeta", {"start-up"}),  # kread's checks; the entry that reads it into the parameter is no reader
        ("Theta", {"desktop"}),
    ]:
        expect("letters of " + name, readers.get(name, set()), letters)
    expect("Eta (only the control.new writer names it)", readers.get("Eta"), None)

for code, want in [
    ('{ readOne(r, r.p.Zeta, "\\n"); if (r.p.Beta > 0 && r.p.Zeta > 2) r.warn("x"); }', (["Zeta"], ["Beta"])),
    ('{ auto& e = r.p.Iota; r.scan("%d", &e[1]); }', (["Iota"], [])),
    ('{ const auto& e = r.p.Iota; if (e[1] && p.Gamma != 3) r.fail(""); }', ([], ["Iota", "Gamma"])),
    ("{ p.Delta = 3; ++p.Eps; p.Alpha[2] += 1; }", (["Delta", "Eps", "Alpha"], [])),
    ("{ twoIntsNotNegative(r, r.p.Alpha, r.p.Beta); }", (["Alpha", "Beta"], [])),
]:
    expect("entry_params " + code, gen.entry_params(code, {n: ("", "") for n in
                                                            ["Alpha", "Beta", "Gamma", "Delta", "Eps", "Zeta", "Iota"]}),
           want)

# Every parameter that an entry of the real reader names is one the generator finds in the
# parameter headers: a declaration it cannot parse would leave the row of that data set without
# what it sets and without the letters that read it.
par = gen.params(sys.argv[1])
for f in sorted(glob.glob(os.path.join(sys.argv[1], "src", "runcontrol", "datasets_*.cpp"))):
    for m in re.finditer(r"\bp\.(\w+)\b(?!\s*\()", open(f, encoding="utf-8").read()):
        if m.group(1) not in par:
            failures.append("%s names p.%s, which the parameter headers do not declare in a form the generator "
                            "reads" % (os.path.basename(f), m.group(1)))

for f in failures:
    print(f)
sys.exit(1 if failures else 0)
