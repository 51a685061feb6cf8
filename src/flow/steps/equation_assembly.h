// The fixed steps of assembling and solving one equation, in the order the equation drivers call
// them: select the equation, clear its coefficients, (the assembly routines add their terms),
// sum the neighbour coefficients into the central one, under-relax, form 1/Cap of the U
// equation, then residual, corrections and solve.
#pragma once

namespace vemto {

struct Model;

// Sets iEquation to eq (1 .. 6) and points Cf, Cold and ColdOld at its variable: 1 U, 2 V, 3 W
// (Cu, Cv, Cw with CuOld .. and, with second-order time stepping, CuOld2 ..), 4 the pressure
// correction (the equation system's own array; Cold keeps what it held), 5 k, 6 epsilon.
void SelectEquation(Model& m, int eq);
// Equation 7: the concentration of sediment size `size`, its old-time values when kept.
void SelectSedimentEquation(Model& m, int size);
// Equation 8 + c: water-quality component c, its old-time values when kept.
void SelectComponentEquation(Model& m, int c);

// Sets the six neighbour coefficients of the cells first..last to 0 (with scheme 1 of the
// current equation also the six far ones); with F 223 at least 1 to the marker of
// ResetNeighbourCoefficients instead.
void ClearNeighbourCoefficients(Model& m, int first, int last);
// Sets Cap and Csource of the cells first..last to 0.
void ClearCentralAndSource(Model& m, int first, int last);

// Cap += the six neighbour coefficients; with scheme 1 also the six far ones, with split faces
// also every split-list coefficient.
void SumNeighboursIntoCap(Model& m, int first, int last);

// Cap = Cap / alpha and Csource += (1 - alpha) * Cap * phi with the new Cap.
void UnderRelax(Model& m, int first, int last, double alpha);
// The same for the cells whose Cap is below kFixedCap only: a value fixed by a central
// coefficient of 1e20 or more (walls, wind, stage-discharge sections) stays exactly fixed.
inline constexpr double kFixedCap = 1e20;
void UnderRelaxFreeCells(Model& m, int first, int last, double alpha);

// CinvAp = 1 / Cap for the cells first..last. The first cell whose Cap lies outside
// 1e-30 .. 1e20 goes to CheckCentralCoefficient, which ends the process (inside a parallel
// region it records the end and this call returns false).
bool FormInvAp(Model& m, int first, int last);

// True when the K 5 correction code `code` asks for its correction in this inner iteration:
// base (1 block correction, 10 multigrid) every inner iteration, base + 1 the first inner
// iteration, base + 2 the first inner iteration of the first outer iteration. innerIter counts
// from 1.
bool CorrectionDue(const Model& m, int code, int base, int innerIter);

// Residual and solve of the assembled current equation over the current range: MaxResidual of
// the equation set to 0 and the residual (equations 1 .. 6), then by the equation's K 5 setting
// the multigrid correction (10 every inner iteration, 11 only the first inner iteration, 12 only
// the first inner iteration of the first outer iteration; with F 168 at least 1) and the block
// correction (1, 2, 3 likewise), then the solver. innerIter counts from 1.
void SolveCurrentEquation(Model& m, int innerIter);

}  // namespace vemto
