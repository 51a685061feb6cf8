/*
 * Runs a pass given as a list of stages. Each stage runs alone, or, in the fused schedule,
 * consecutive row-local stages with equal partition counts share one parallel region. Inside a
 * region the stages are grouped into phases separated by barriers. Marker stages such as time
 * stamps are held back until the current region has run; a marker that falls between two stages of
 * one region is dropped. The append functions build the coefficient, inflow and residual stages of
 * a pass.
 */
#include "flow/steps/stage_schedule.h"

#include <atomic>
#include <cstddef>

#include "flow/terms/coefficients.h"
#include "flow/terms/eddy_viscosity.h"
#include "flow/terms/inflow.h"
#include "flow/steps/step_partitions.h"
#include "runcontrol/run_kind.h"
#include "runcontrol/run_log.h"
#include "solvers/partitions.h"
#include "solvers/residuals.h"

namespace vemto {

namespace {

// Atomic, so a store by setStageSchedule and the load at the start of runStages do not race.
std::atomic<StageSchedule> schedule{StageSchedule::Fused};

// Partition q of the stage's range (the whole range with one partition).
CellSpan spanOf(const Model& m, const Stage& s, int q) {
    const Grid& g = m.grid;
    const bool surfaces = s.range == StageRange::Surfaces;
    const int first = surfaces ? g.SurfRangeFirst : g.CellRangeFirst;
    const int last = surfaces ? g.SurfRangeLast : g.CellRangeLast;
    // With one partition a Columns range also takes the whole range, so columnPartition is only
    // asked for two or more parts.
    if (s.parts <= 1) return {first, last};
    if (s.range == StageRange::Columns) return columnPartition(g, first, last, s.parts, q);
    return partitionOf(first, last, s.parts, q);
}

void runAlone(Model& m, const Stage& s) {
    if (s.prologue) s.prologue();
    // A Once stage runs its kernel a single time with partition 1 and the range 0..0.
    if (s.range == StageRange::Once) {
        s.kernel(1, 0, 0);
    } else if (s.parts <= 1) {
        const CellSpan r = spanOf(m, s, 1);
        s.kernel(1, r.first, r.last);
    } else {
#pragma omp parallel for num_threads(s.parts) schedule(static)
        for (int q = 1; q <= s.parts; ++q) {
            const CellSpan r = spanOf(m, s, q);
            s.kernel(q, r.first, r.last);
        }
    }
    // Runs after every kernel has returned, outside the parallel loop.
    endIfDeferred(m);
}

// Only row-local stages with several partitions and a real range may share a region; every other
// stage runs alone.
bool joinsRegion(const Stage& s) { return s.rowLocal && s.parts > 1 && s.range != StageRange::Once; }

// One phase of a region: its stages (region[first] up to region[end]) run one after the other on
// each partition; the threads meet before the next phase. skipOnEnd leaves the phase out once a
// stage before it recorded an end.
struct Phase {
    std::size_t first = 0, end = 0;
    bool skipOnEnd = false;
};

// The phases of a region, into `phases` (kept between calls, so that a pass allocates nothing).
void phasesOf(const std::vector<const Stage*>& region, std::vector<Phase>& phases) {
    phases.clear();
    // Each stage opens at most one phase, and the region's capacity is the stage count, so this
    // reserve avoids later growth.
    phases.reserve(region.capacity());
    bool afterEnd = false;
    const Stage* previous = nullptr;
    for (std::size_t k = 0; k < region.size(); ++k) {
        const Stage* s = region[k];
        // A new phase starts at a range change (the spans differ), at meetBefore, or after a stage
        // that may end, so the end check runs before the stages that follow it.
        if (phases.empty() || s->range != previous->range || s->meetBefore || previous->mayEnd)
            phases.push_back({k, k, afterEnd});
        phases.back().end = k + 1;
        // afterEnd is updated after the push, so a mayEnd stage is not skipped by its own end. For
        // A (mayEnd) then B, B opens a phase with skipOnEnd true.
        afterEnd = afterEnd || s->mayEnd;
        previous = s;
    }
}

void runRegion(Model& m, const std::vector<const Stage*>& region, std::vector<Phase>& phases) {
    for (const Stage* s : region)
        if (s->prologue) s->prologue();
    phasesOf(region, phases);
    const int parts = region.front()->parts;
    inParallelRegion(parts, [&](int threads, int t) {
        for (std::size_t k = 0; k < phases.size(); ++k) {
            // Every thread must reach the barrier, which is why a skipped phase uses continue
            // after it instead of leaving the loop.
            if (k > 0) {
#pragma omp barrier
            }
            const Phase& phase = phases[k];
            if (phase.skipOnEnd && m.run.DeferredEnd.load() != 0) continue;
            // Partitions are dealt round-robin: with 4 parts and 2 threads, thread 0 takes 1 and 3
            // and thread 1 takes 2 and 4. The stages of one phase follow each other on a partition
            // with no barrier between them.
            for (int q = t + 1; q <= parts; q += threads)
                for (std::size_t i = phase.first; i < phase.end; ++i) {
                    const Stage* s = region[i];
                    const CellSpan r = spanOf(m, *s, q);
                    s->kernel(q, r.first, r.last);
                }
        }
    });
    endIfDeferred(m);
}

}  // namespace

void setStageSchedule(StageSchedule s) { schedule.store(s); }

StageList stageList() {
    constexpr std::size_t kPassStages = 64;
    StageList list;
    list.reserve(kPassStages);
    return list;
}

Stage stampStage(Model& m, int index) {
    // Marked, so runStages holds it back until the current region has run. It captures m by
    // reference.
    Stage s = onceStage("time stamp", true, [&m, index] { stampTimer(m, index); });
    s.marker = true;
    return s;
}

void runStages(Model& m, const StageList& stages) {
    // Read once per pass; a change takes effect at the next call.
    const bool fused = schedule.load() == StageSchedule::Fused;
    // The lists of the pass, each allocated once at its first use, with room for every stage.
    std::vector<const Stage*> region, markers;
    std::vector<Phase> phases;
    auto add = [&stages](std::vector<const Stage*>& list, const Stage& s) {
        if (list.capacity() == 0) list.reserve(stages.size());
        list.push_back(&s);
    };
    auto flush = [&] {
        // A one-stage region runs as a plain parallel loop.
        if (region.size() == 1)
            runAlone(m, *region.front());
        else if (!region.empty())
            runRegion(m, region, phases);
        region.clear();
        for (const Stage* s : markers) runAlone(m, *s);
        markers.clear();
    };
    for (const Stage& s : stages) {
        if (!s.enabled) continue;
        if (s.marker) {
            add(markers, s);
            continue;
        }
        const bool joins = fused && joinsRegion(s);
        // A joining stage needs the same partition count as the region's first stage; otherwise
        // the region is flushed and a new one starts.
        if (joins && !region.empty() && region.front()->parts == s.parts) {
            markers.clear();  // between two stages of one region
            add(region, s);
            continue;
        }
        // Flushing first keeps the order of the stages and the held markers.
        flush();
        if (joins)
            add(region, s);
        else
            runAlone(m, s);
    }
    flush();
}

void appendCoefficientStages(Model& m, StageList& stages, int parts) {
    const Parameters& p = m.par;
    const int first = m.grid.SurfRangeFirst, last = m.grid.SurfRangeLast;
    // With scheme 1 for the current equation, the coefficients of the whole surface range come
    // from one call.
    if (p.EqScheme[static_cast<std::size_t>(m.eq.iEquation)] == 1) {
        stages.push_back(onceStage("face coefficients", true, [&m, first, last] { ComputeCoefficients(m, first, last); }));
        return;
    }
    const Grid& g = m.grid;
    // Read while the list is built, before the prologue zeroes slot 0.
    const bool slotsZero = g.Cidist[0] == 0.0 && g.Cjdist[0] == 0.0 && m.flow.Cu[0] == 0.0 && m.flow.Cv[0] == 0.0;
    Stage loop = rangeStage("face coefficients", StageRange::Surfaces, parts, slotsZero, true,
                            [&m](int a, int b) { CoefficientLoop(m, a, b); });
    // runRegion calls every prologue before the threads start, so slot 0 is zeroed on the calling
    // thread before any kernel reads it.
    loop.prologue = [&m] {
        m.grid.Cidist[0] = 0.0;
        m.grid.Cjdist[0] = 0.0;
        m.flow.Cu[0] = 0.0;
        m.flow.Cv[0] = 0.0;
    };
    // Starts a new phase, so every partition finishes the earlier stages of the region first.
    loop.meetBefore = true;
    stages.push_back(std::move(loop));
    // When this is false the stage is disabled, and runStages skips it.
    const bool finalWork = (transientRun(p) && p.TimeWeighting > 1e-8) || p.SplitFaceFlag > 0;
    stages.push_back(onceStage("coefficient final steps", finalWork, [&m] { CoefficientFinalSteps(m); }));
}

void appendInflowStages(Model& m, StageList& stages, int parts) {
    if (parts > 1 && InflowTermsPartitionable(m)) {
        Stage inflow = rangeStage("inflow terms", StageRange::Cells, parts, true, true,
                                  [&m](int a, int b) { InflowTermsPart(m, a, b); });
        inflow.prologue = [&m] { InflowMarks(m); };
        stages.push_back(std::move(inflow));
    } else {
        stages.push_back(onceStage("inflow", true, [&m] { InflowBoundaryConditions(m); }));
    }
}

void appendResidualStages(Model& m, StageList& stages, int parts) {
    if (parts <= 1) {
        stages.push_back(onceStage("residual", true, [&m] { StepResidual(m, 1); }));
        return;
    }
    // The placeholder kernel is replaced on the next line, because the real one needs the
    // partition number q.
    Stage part = rangeStage("residual parts", StageRange::Cells, parts, true, true, [](int, int) {});
    // Each partition writes only its own slot q.
    part.kernel = [&m](int q, int a, int b) { m.it.PartResidual[static_cast<std::size_t>(q)] = ComputeResidualPart(m, a, b); };
    part.prologue = [&m, parts] {
        std::vector<double>& v = m.it.PartResidual;
        // Slot 0 is unused. The vector is reassigned and zeroed only when it is too small.
        if (static_cast<int>(v.size()) < parts + 1) v.assign(static_cast<std::size_t>(parts) + 1, 0.0);
    };
    stages.push_back(std::move(part));
    stages.push_back(onceStage("residual sum", true, [&m, parts] {
        // A Once stage never joins a region, so the parts stage has been flushed and has finished
        // before this sum overwrites the residual.
        double& r = m.eq.MaxResidual[static_cast<std::size_t>(m.eq.iEquation)];
        r = 0.0;
        for (int q = 1; q <= parts; ++q) r += m.it.PartResidual[static_cast<std::size_t>(q)];
    }));
}

}  // namespace vemto
