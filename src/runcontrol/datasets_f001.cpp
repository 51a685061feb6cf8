// Data sets F 1 to F 49 of "control".
#include "runcontrol/datasets.h"

namespace vemto {
namespace {

// F 2: the run choice, read one character at a time from the character right after the number.
void F2(DataSetReader& r) {
    auto& rc = r.p.RunChoice;
    rc.fill(' ');
    for (std::size_t i = 0; i < rc.size(); ++i) {
        const int c = r.get();
        if (c == FormattedReader::kEof) break;
        rc[i] = static_cast<char>(c);
        if (!isPrintable(c)) break;
    }
}

void F17(DataSetReader& r) {
    r.scan("%lf", &r.p.TimeStep);
    if (r.p.TimeStep < 1e-10) r.fail("Error for F 17 in control");
}

void F20(DataSetReader& r) {
    r.scan("%d", &r.p.RunPasses);
    if (r.p.RunPasses <= 0) r.fail("Error for F 20 in control");
}

void F33(DataSetReader& r) {
    r.scan("%lf %d", &r.p.TimeStep, &r.p.InnerIterMax);
    if (r.p.TimeStep < 1e-20 || r.p.InnerIterMax < 0) r.fail("Error for F 33 in control");
    if (r.count != 2) r.fail("Two numbers are required on F 33 data set\n");
}

void F37(DataSetReader& r) {
    r.scan("%d", &r.p.TransientSediment);
    if (r.p.TransientSediment < 0 || r.p.TransientSediment > 3) r.fail("Error for F 37 in control");
}

}  // namespace

void registerDataSetsF001(DataSetTable& t) {
    t.add('F', 2, F2);
    t.add('F', 17, F17);
    t.add('F', 20, F20);
    t.add('F', 33, F33);
    t.add('F', 37, F37);
}

}  // namespace vemto
