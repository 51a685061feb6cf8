// Data sets Q of "control": the water-quality process records.
#include <string>

#include "runcontrol/datasets.h"

namespace vemto {
namespace {

// What a process code reads after its component: integers (component numbers) first, then reals.
struct QLayout {
    int code;
    int ints;
    int reals;
    bool firstIntMayBeAll;  // the first integer may also be NoComponents
};

constexpr QLayout kQLayouts[] = {
    {1, 0, 1, false},    {5, 0, 1, false},    {11, 0, 1, false},   {1001, 0, 1, false},
    {2001, 0, 1, false}, {2, 1, 1, true},     {113, 1, 1, true},   {1002, 1, 1, true},
    {1012, 1, 1, true},  {2002, 1, 1, true},  {3, 2, 1, false},    {1003, 2, 1, false},
    {2003, 2, 1, false}, {4, 2, 2, false},    {1004, 2, 2, false}, {2004, 2, 2, false},
    {17, 1, 7, false},   {42, 0, 4, false},   {51, 0, 5, false},   {81, 0, 8, false},
    {120, 1, 2, false},  {121, 1, 2, false},  {122, 1, 2, false},  {123, 1, 2, false},
    {131, 1, 3, false},  {132, 1, 3, false},  {133, 1, 3, false},  {151, 1, 5, false},
    {152, 1, 5, false},  {161, 1, 6, false},  {162, 1, 6, false},  {221, 2, 2, false},
    {230, 2, 3, false},  {251, 2, 5, false},  {252, 2, 5, false},  {261, 2, 6, false},
    {272, 2, 7, false},  {281, 2, 8, false},  {282, 2, 8, false},  {291, 2, 9, false},
    {340, 3, 4, false},  {361, 3, 6, false},  {371, 3, 7, false},  {1060, 0, 6, false},
    {1102, 0, 2, false}, {2030, 0, 3, false}, {2149, 4, 9, false}, {6100, 6, 10, false},
};

const QLayout* layoutOf(int code) {
    for (const QLayout& l : kQLayouts)
        if (l.code == code) return &l;
    return nullptr;
}

constexpr int kMaxNameLength = 39;

// Q code c: a process of component c with the values of its code, appended to the process
// records; Q 0 names component c instead. Codes 0 to 10000 that name no process are passed over
// with their values. Codes 1 (a source p0) and 2 (a first-order term p0 Xa) carry the factor
// G = (1 - |p0|)^(n dt - 1), n the inner iterations (F 33, second value) and dt the time step,
// so the rate they give depends on the step: for p0 = -0.01, code 2 on the component itself
// decays at 0.0101 1/s in a steady run, 0.0100 1/s where n dt = 1 s, 0.0096 1/s with 5 s steps of
// one inner iteration and 0.0061 1/s with 5 s steps of ten (n dt = 50 s).
void Q(DataSetReader& r) {
    const int code = r.number;
    if (code < 0 || code > 10000) refuseInput(r, "\n");
    int component = 0;
    if (r.scan("%d", &component) != 1) return;  // reported by the reader
    const int maxComponents = static_cast<int>(r.p.WQComponentName.size());
    if (component < 0 || component >= r.p.NoComponents || component >= maxComponents)
        refuseInput(r, "\n");
    const std::string valuesError = format("Input error for Q %d %d in control\n", code, component);

    if (code == 0) {
        std::string name;
        if (r.scan("%s", &name) != 1) r.fail(valuesError);
        if (name.size() > static_cast<std::size_t>(kMaxNameLength))
            r.fail(valuesError + format("A component name must not exceed %d characters\n", kMaxNameLength));
        auto& slot = r.p.WQComponentName[static_cast<std::size_t>(component)];
        slot.fill('\0');
        name.copy(slot.data(), name.size());
        return;
    }

    const QLayout* layout = layoutOf(code);
    if (!layout) return;
    if (r.p.NoQRecords >= kMaxQRecords)
        refuseInput(r, format("\nData sets must not exceed %d\n", kMaxQRecords));

    QRecord rec;
    rec.component = component;
    rec.code = code;
    for (int i = 0; i < layout->ints; ++i) {
        int& v = rec.ints[static_cast<std::size_t>(i)];
        if (r.scan("%d", &v) != 1) r.fail(valuesError);
        const int limit = (i == 0 && layout->firstIntMayBeAll) ? r.p.NoComponents : r.p.NoComponents - 1;
        if (v < 0 || v > limit) r.fail(valuesError);
    }
    // The light field names at most five components after its count.
    if (code == 6100 && rec.ints[0] > 5) r.fail(valuesError);
    for (int i = 0; i < layout->reals; ++i)
        if (r.scan("%lf", &rec.reals[static_cast<std::size_t>(i)]) != 1) r.fail(valuesError);

    r.p.QRecords.push_back(rec);
    r.p.NoQRecords = static_cast<int>(r.p.QRecords.size());
}

}  // namespace

void registerDataSetsQ(DataSetTable& t) { t.addLetter('Q', Q); }

}  // namespace vemto
