// The potential bed concentration by a total-load or bed-load formula chosen by the letter of
// F 10: the column's transport rate divided by the flux of a unit concentration in a Rouse profile.
#pragma once

namespace vemto {

struct Model;

// BpotentialConc, Bd90, BbedFormHeight and Broughness of bed cells first..last by the letter of
// F 10 (A, E, I, M, S, Y; any other letter changes nothing).
void ComputeBedConcFormula(Model& m, int firstBedCell, int lastBedCell);
// The same over the bed cells of the sediment range, FirstBedCell..LastBedCell.
void ComputeBedConcFormula(Model& m);

// The transport rate per unit width (m²/s) of the letters at depth h, depth-mean speed U, energy
// slope S, shear velocity u*, Shields parameter θ, diameter d, fall velocity w, relative density
// s and critical shear τc; letter I takes the rate per bed-cell flux instead (see the routine).
// `warning` is set for letter A below Dgr 1.
double letterRate(char letter, double tau, double tauC, double h, double U, double S, double ustar, double theta,
                  double d, double w, double s, bool& warning);

}  // namespace vemto
