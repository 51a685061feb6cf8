// The sum of the split-face coefficients of a cell: every coefficient of its east, west, north
// and south split-face lists, in this order.
#pragma once

#include "flow/equation_system.h"
#include "grid/grid_model.h"

namespace vemto {

inline double splitFaceSum(const Grid& g, const EquationSystem& e, int c) {
    auto side = [c](const Array1<int>& count, const Array2<double>& ca) {
        double s = 0.0;
        if (!count.allocated() || !ca.allocated()) return s;
        for (int j = 0; j < count[c]; ++j) s += ca(c, j);
        return s;
    };
    return side(g.CsplitCountE, e.CsplitCaE) + side(g.CsplitCountW, e.CsplitCaW) + side(g.CsplitCountN, e.CsplitCaN) +
           side(g.CsplitCountS, e.CsplitCaS);
}

}  // namespace vemto
