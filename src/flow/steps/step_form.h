// The form in which a driver runs the equation steps of an inner iteration. The default driver
// carries the steps with its own choices; the modular driver and the column drivers call them as
// routines. Each choice is named by what it does; a step keeps the order of its operations in
// every form, a choice only switches an operation on or off or picks one of two places or values.
#pragma once

namespace vemto {

// Where the momentum step strengthens the central coefficients by the dead-end damping (F 96),
// the doubling in degenerate cells (F 235 = 11) and the doubling in column cells (F 291).
enum class CentralStrengthening {
    // All three with the sources, after the limiter source, followed by the face losses of
    // F 341 and the resistance zones of G 22.
    WithSources,
    // The damping in the loop of the transient term, the two doublings after the
    // under-relaxation; no face losses and no resistance zones.
    AroundRelaxation,
};

struct MomentumForm {
    CentralStrengthening strengthening;
    // The pressure force of a slide (F 236) chosen by the run: with transient sediment and
    // compute blocks only the form of a slide run or of a run without one (the slide run adding
    // the bed diffusion of the slide block first), otherwise the bed diffusion and both forms
    // over block 1 and the groundwater block. Without it both forms over those blocks and no bed
    // diffusion.
    bool slideForceByRun;
    // F 261 = 11 .. 19: the nested blocks coupled before 1/Cap of U is formed; without it after
    // the residual.
    bool coupleNestedBeforeInvAp;
};

struct PressureForm {
    // F 360 > 0: the section fluxes of block 1 limited after the face fluxes.
    bool limitSectionFluxes;
    // F 171 = 1: the pressure coefficients built from CinvApSwap, the 1/Cap that the momentum
    // step keeps for them, in place of CinvApSwap's partner CinvAp.
    bool invApBeforeRelaxation;
    // F 36 = 50: the surface-column coefficients before the pressure coefficients when the
    // surface hook is due.
    bool surfaceColumnCoefficients;
    // F 373 = 1: the horizontal neighbour coefficients raised to 5 % of Cap, Cap summed again.
    bool raiseHorizontalCoefficients;
    // F 184 = 4: the corner floors of Cap.
    bool cornerFloors;
    // The special block (groundwater or slide) that reaches into the cell range taken in too:
    // its surface-boundary coefficients in a slide run, its top-cell pressures (F 36 = 13 .. 19).
    bool specialBlockSurface;
    // F 235 = 6: p' of the degenerate cells smoothed after the solve.
    bool smoothDegenerateCells;
    // The slide freeze (F 289) follows the slide-run flag of the run; without it F 236.
    bool freezeBySlideRunFlag;
};

struct TurbulenceForm {
    // k and epsilon relaxed with the working factors RelaxK and RelaxEps; without it with K 3.
    bool workingRelaxation;
    // Epsilon: slot 0 of the velocities, the distances and the face fluxes left as they are
    // (k always sets them to 0).
    bool epsilonKeepsSlotZero;
    // Epsilon: the source loop kept serial by G 50 element 6; without it by element 5, as k.
    bool epsilonSerialByElement6;
    // Epsilon: only the last wall-clock stamp (25); without it 27 .. 33.
    bool epsilonEndStampOnly;
    // Epsilon: F 186 = 1 solves it column by column instead of with the solver of K 5.
    bool epsilonColumnSolver;
    // Epsilon: F 261 = 3 moves it towards the nested cells after the solve, as k.
    bool epsilonBlockCouplingSource;
    // F 261 = 13: k coupled to the nested blocks after the relaxation.
    bool coupleNestedK;
    // The block correction of K 5 before the solve.
    bool blockCorrection;
    // The diagnostic cell dump of the debug iteration after the solve.
    bool bugtrapDump;
};

struct StepForm {
    MomentumForm momentum;
    PressureForm pressure;
    TurbulenceForm turbulence;
};

// The default driver (WaterSolve).
inline constexpr StepForm kDefaultDriverSteps{
    .momentum = {.strengthening = CentralStrengthening::AroundRelaxation,
                 .slideForceByRun = true,
                 .coupleNestedBeforeInvAp = true},
    .pressure = {.limitSectionFluxes = true,
                 .invApBeforeRelaxation = true,
                 .surfaceColumnCoefficients = true,
                 .raiseHorizontalCoefficients = true,
                 .cornerFloors = true,
                 .specialBlockSurface = true,
                 .smoothDegenerateCells = true,
                 .freezeBySlideRunFlag = true},
    .turbulence = {.workingRelaxation = true,
                   .epsilonKeepsSlotZero = true,
                   .epsilonSerialByElement6 = true,
                   .epsilonEndStampOnly = true,
                   .epsilonColumnSolver = true,
                   .epsilonBlockCouplingSource = false,
                   .coupleNestedK = true,
                   .blockCorrection = true,
                   .bugtrapDump = true},
};

// The modular driver (F 328 = 1).
inline constexpr StepForm kModularDriverSteps{
    .momentum = {.strengthening = CentralStrengthening::WithSources,
                 .slideForceByRun = false,
                 .coupleNestedBeforeInvAp = false},
    .pressure = {.limitSectionFluxes = false,
                 .invApBeforeRelaxation = false,
                 .surfaceColumnCoefficients = false,
                 .raiseHorizontalCoefficients = false,
                 .cornerFloors = false,
                 .specialBlockSurface = false,
                 .smoothDegenerateCells = false,
                 .freezeBySlideRunFlag = false},
    .turbulence = {.workingRelaxation = false,
                   .epsilonKeepsSlotZero = false,
                   .epsilonSerialByElement6 = false,
                   .epsilonEndStampOnly = false,
                   .epsilonColumnSolver = false,
                   .epsilonBlockCouplingSource = true,
                   .coupleNestedK = false,
                   .blockCorrection = false,
                   .bugtrapDump = false},
};

// The two-dimensional and hydrostatic column drivers take the pressure and turbulence steps in
// the form of the modular driver.
inline constexpr StepForm kColumnDriverSteps = kModularDriverSteps;

}  // namespace vemto
