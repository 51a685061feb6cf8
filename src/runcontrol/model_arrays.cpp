#include "runcontrol/model_arrays.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <limits>
#include <new>
#include <tuple>
#include <type_traits>

#if defined(__linux__)
#include <sys/sysinfo.h>
#elif defined(__unix__) || defined(__APPLE__)
#include <unistd.h>
#endif

#include "model/model.h"
#include "runcontrol/run_log.h"

namespace vemto {

namespace {

template <class A>
using ElementOf = std::remove_pointer_t<decltype(std::declval<A&>().data())>;

// The elements of an array with the given index ranges; 0 when a range is empty or the block's
// bytes do not fit an address.
template <class A, class... R>
std::size_t elementsOf(R... ranges) {
    return detail::elementCount<sizeof...(R)>({static_cast<long>(ranges.lo)...}, {static_cast<long>(ranges.hi)...},
                                               sizeof(ElementOf<A>));
}

// Calls v(name, array, ranges...) for every array of the groups first..last whose condition
// holds, in the order in which the arrays are made: group by group, and within a group the
// state structs in the order grid, boundary, flow, equation system, bed, sediment, water quality.
template <class V>
void forEachArray(Model& m, ArrayGroup first, ArrayGroup last, V& v) {
    const Parameters& p = m.par;
    const ArraySizes z = arraySizes(p);
    for (int g = static_cast<int>(first); g <= static_cast<int>(last); ++g) {
        const auto group = static_cast<ArrayGroup>(g);
        auto inGroup = [&](ArrayGroup of, const char* name, auto& array, auto... ranges) {
            if (of == group) v(name, array, ranges...);
        };
        m.grid.listArrays(inGroup, p, z);
        m.bc.listArrays(inGroup, p, z);
        m.flow.listArrays(inGroup, p, z);
        m.eq.listArrays(inGroup, p, z);
        m.bed.listArrays(inGroup, p, z);
        m.sed.listArrays(inGroup, p, z);
        m.wq.listArrays(inGroup, p, z);
    }
}

// First pass: the bytes that the arrays not made yet will take, and the first array whose index
// ranges do not fit the program's 32-bit numbers or whose size does not fit an address.
struct Planner {
    double bytes = 0.0;
    std::size_t exactBytes = 0;
    const char* badArray = nullptr;

    template <class A, class... R>
    void operator()(const char* name, A& a, R... ranges) {
        if (badArray || a.allocated()) return;
        bool ok = true;
        for (const IndexRange& r : {ranges...})
            if (r.lo < INT_MIN || r.hi > INT_MAX) ok = false;
        const std::size_t blockBytes = ok ? elementsOf<A>(ranges...) * sizeof(ElementOf<A>) : 0;
        if (blockBytes == 0 || __builtin_add_overflow(exactBytes, blockBytes, &exactBytes)) {
            badArray = name;
            return;
        }
        bytes += static_cast<double>(blockBytes);
    }
};

// Second pass: makes the arrays, zero-filled, and counts their bytes. On the first array that
// cannot be made it stops making arrays and records how the failure is reported.
struct Maker {
    MadeArrays& made;
    double budget;

    template <class A, class... R>
    void operator()(const char*, A& a, R... ranges) {
        if (made.failed || a.allocated()) return;
        const double blockBytes = static_cast<double>(elementsOf<A>(ranges...) * sizeof(ElementOf<A>));
        const bool ok = blockBytes > 0.0 && made.bytes + blockBytes <= budget &&
                        std::apply([&a](auto... bounds) { return a.allocate(static_cast<long>(bounds)...); },
                                   std::tuple_cat(std::tuple{ranges.lo, ranges.hi}...));
        if (!ok) {
            made.failed = true;
            made.failedInTable = sizeof...(R) > 1;
            return;
        }
        made.bytes += static_cast<double>(a.bytes());
    }
};

// Grain-size fractions of the two upper bed layers: those of distribution 0 of the N data sets,
// or the whole bed of size 1 without them. Layer thicknesses and deeper layers stay 0.
void setInitialBedFractions(const Parameters& p, Array3<double>& d) {
    const long lastBedCell = d.hi3();
    const long lastLayer = std::min<long>(1, d.hi1());
    const long lastSize = std::min<long>(d.hi2(), kNFractionColumns - 1);
    for (long b = 1; b <= lastBedCell; ++b)
        for (long l = 0; l <= lastLayer; ++l) {
            if (p.NoNDataSets > 0) {
                for (long s = 1; s <= lastSize; ++s) d(l, s, b) = p.NFraction[0][static_cast<std::size_t>(s)];
            } else if (lastSize >= 1) {
                d(l, 1, b) = 1.0;
            }
        }
}

// Keeps "boogie" open for the call and closes it on every way out.
class OpenLog {
public:
    explicit OpenLog(Model& m) : m_(m) {}
    ~OpenLog() { m_.run.log.close(); }
    OpenLog(const OpenLog&) = delete;
    OpenLog& operator=(const OpenLog&) = delete;

private:
    Model& m_;
};

}  // namespace

void makeArrayGroups(Model& m, ArrayGroup first, ArrayGroup last, MadeArrays& made, double budget) {
    Maker make{made, budget};
    forEachArray(m, first, last, make);
}

void releaseArrayGroups(Model& m, ArrayGroup first, ArrayGroup last) {
    auto release = [](const char*, auto& a, auto...) { a.release(); };
    forEachArray(m, first, last, release);
}

double computerMemoryBytes() {
#if defined(__linux__)
    struct sysinfo info {};
    if (sysinfo(&info) == 0)
        return (static_cast<double>(info.totalram) + static_cast<double>(info.totalswap)) * info.mem_unit;
#elif defined(_SC_PHYS_PAGES) && defined(_SC_PAGESIZE)
    const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0) return static_cast<double>(pages) * static_cast<double>(pageSize);
#endif
    return std::numeric_limits<double>::infinity();
}

double InitializeArrays(Model& m) {
    openLogOrEnd(m);
    OpenLog open(m);
    setStatus(m, "Initializing arrays");

    // An earlier call failed part-way: the arrays it made stay, and no second attempt is made.
    if (m.grid.Csurfe.allocated()) endProcess(m, -1);

    try {
        // Refuse sizes that the program cannot count or that no computer could hold, before a
        // single block is made: a capacity far beyond the memory would otherwise fail part-way
        // or be committed page by page until the system stops the process.
        Planner plan;
        forEachArray(m, ArrayGroup::CellMaps, ArrayGroup::Vegetation, plan);
        if (plan.badArray) {
            logf(m, "Array %s can not be allocated: its size from the control file is out of range\n",
                 plan.badArray);
            return -1.0;
        }
        const double memory = computerMemoryBytes();
        if (plan.bytes > memory) {
            logf(m, "The arrays need %.2lf Mbytes, more than the %.2lf Mbytes of memory on this computer\n",
                 plan.bytes * 1e-6, memory * 1e-6);
            return -1.0;
        }

        const bool hadBedFractions = m.bed.BSedDistrib.allocated();
        const bool hadWetLevels = m.flow.Bwetlevel.allocated();
        MadeArrays made;
        makeArrayGroups(m, ArrayGroup::CellMaps, ArrayGroup::Vegetation, made, memory);
        if (made.failed) {
            if (made.failedInTable) logf(m, "Allocated %lf Mbyte when out of memory\n", made.bytes * 1e-6);
            return -1.0;
        }

        // Initial values other than zero of the arrays just made. Both run over every water
        // column of the structured grid, (NoGridLinesI + 3) x (NoGridLinesJ + 3), not over the
        // cell capacity.
        if (!hadBedFractions && m.bed.BSedDistrib.allocated()) setInitialBedFractions(m.par, m.bed.BSedDistrib);
        if (!hadWetLevels && m.flow.Bwetlevel.allocated()) {
            Array1<double>& w = m.flow.Bwetlevel;
            for (long b = 1; b <= w.hi(); ++b) w[b] = -1000.0;
        }

        logf(m, "Have allocated %12.2lf Mbytes unstructured arrays\n\n", made.bytes * 1e-6);
        setStatus(m, "Unstructured arrays o.k     ");
        return made.bytes;
    } catch (const std::bad_alloc&) {
        return -1.0;
    }
}

void reportFailedAllocation(Model& m) {
    logText(m, "Error in allocation of arrays. The array size is probably\n");
    logText(m, "larger than what is available of memory on your computer\n\n");
    setStatus(m, " Error in array allocation       ");
}

}  // namespace vemto
