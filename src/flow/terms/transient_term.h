// The time-derivative term of the current equation in a transient run: the implicit first-order
// form and its variants, added to the central coefficient and the source.
#pragma once

namespace vemto {

struct Model;

// Adds the time-derivative term of the current equation to Cap and Csource of the cells
// first..last; writes only the rows of its range.
void TransientTerm(Model& m, int first, int last);

}  // namespace vemto
