// The pressure-velocity coupling variants of the default driver (F 171): the pressure solved from
// pseudo-velocities before the momentum step, the explicit velocity update from that pressure,
// a second pressure correction after the first, and the continuity residual of a run without a
// pressure correction.
#pragma once

namespace vemto {

struct Model;

// F 171 = 2, 4, 5: the momentum equations assembled without their pressure force give the
// pseudo-velocities CuFlux, CvFlux, CwFlux and CinvAp; the pressure equation built from their face
// fluxes is solved for Cpres itself. The face fluxes are formed as the driver forms them (with its
// pressure weighting), so the pressure of a converged flow is a fixed point of the pass.
void CouplingPressurePass(Model& m, int inner);
// F 171 = 5, after the pressure pass: U, V and W from the pseudo-velocities and the force of the
// new pressure, then the continuity residual of their face fluxes with the discharges of the
// groups (MaxResidual[4]) and the continuity totals.
void CouplingExplicitVelocities(Model& m, int inner);
// F 171 = 3, after the pressure-correction step: the first p' goes into the pressure, a second
// p' is solved from the continuity defect of the corrected fluxes, corrects velocities and
// fluxes and goes into the pressure too. CuFlux .. hold the velocities before the first
// correction on entry and the change it made on return.
void CouplingSecondCorrection(Model& m, int inner);
// F 171 = 4, after the momentum step: the run solves no pressure correction, so the continuity
// residual MaxResidual[4] and the totals ContinuityDefect, MaxCellDefect and MaxResCell are taken
// from the face fluxes of the new velocities with the discharges of the groups.
void CouplingContinuityResidual(Model& m);

}  // namespace vemto
