// Transport of the water-quality components with their process terms: the component run of task
// letter C and of the desktop's worker thread, the step inside the hydrostatic flow driver, and
// the sources of the component being solved.
#pragma once

namespace vemto {

struct Model;

// The water-quality run on the flow field in memory: one coefficient set of equation 8 for all
// components, fixed outer passes (1 steady, K 1 transient) x inner iterations x components, two
// solver calls per assembly, no convergence test.
void SolveComponents(Model& m);

// One transport step of every component over the current cell and surface ranges (the
// hydrostatic driver's inner iteration); the caller keeps the old time level and the time.
void SolveComponentsStep(Model& m);

// The start routine of the desktop's water-quality thread. Returns at once while a flow or
// sediment run is busy (they share the equation system) or another water-quality run holds
// WaterQualityBusy (taken with one atomic test-and-set); reads "timei" in a transient run (an error
// ends the thread) and runs SolveComponents. An end of the process (ProcessEnd) passes to the
// caller with WaterQualityBusy back at 0.
void WaterqualityThread(Model& m);

// The sources of the component iEquation - 8, added to Cap and Csource (called once per assembly
// of a component by the component runs and the flow drivers).
void ComputeComponentSources(Model& m);

// The process terms of the growth, uptake, reaction, relaxation, fixing, light-field and
// vertical-movement codes of the component iEquation - 8 (step 6 of ComputeComponentSources).
void ComputeProcessTerms(Model& m);

}  // namespace vemto
