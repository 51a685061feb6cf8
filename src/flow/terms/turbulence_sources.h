// The source terms of the k and epsilon (or omega) equations: the production of k from the
// velocity gradients, the linearised sinks as central coefficients, by turbulence model.
#pragma once

namespace vemto {

struct Model;

// Sets Cap and Csource of the cells first..last for the current equation (5 k, 6 epsilon or
// omega); for other equations only the production is left in Csource. Models 2 to 7 leave both
// untouched. Writes only the rows of its range.
void TurbulenceSources(Model& m, int first, int last);
// The production of k in cell c (1000 nu_t V times the squared strain rate, or times strain and
// rotation rates with F 272 = 1); 0 for a cell with a closed surface.
double TurbulenceProduction(const Model& m, int c);

}  // namespace vemto
