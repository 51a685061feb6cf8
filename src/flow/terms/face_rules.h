// Rules shared by the face-coefficient routines: the Prandtl-Schmidt factor, the side arrays of a
// side code and the face diffusion of a surface.
#pragma once

#include <algorithm>

#include "model/model.h"

namespace vemto {

// Prandtl-Schmidt factor of the diffusion by turbulence model and equation.
inline double schmidtFactor(int model, int eq) {
    if (model == 1 && eq > 3) return 1.3900472616068946;
    if (model == 14 && eq == 5) return 1.5;
    if ((model == 15 || model == 16) && eq > 3) return 0.5;
    return 1.0;
}

// A surface between a cell and the one above it: the bottom code on one of its sides.
inline bool isVerticalSurface(const Grid& g, int s) { return g.Ftype1[s] == SideBottom || g.Ftype2[s] == SideBottom; }

// The neighbour coefficient and the far coefficient of a side code (1 south .. 6 top); null
// for codes outside 1..6.
struct SideArrays {
    Array1<double>* near[7] = {};
    Array1<double>* far[7] = {};
    explicit SideArrays(EquationSystem& e) {
        Array1<double>* n[7] = {nullptr, &e.Cas, &e.Cae, &e.Can, &e.Caw, &e.Cab, &e.Cat};
        Array1<double>* f[7] = {nullptr, &e.Cass, &e.Caee, &e.Cann, &e.Caww, &e.Cabb, &e.Catt};
        std::copy(n, n + 7, near);
        std::copy(f, f + 7, far);
    }
    Array1<double>* nearOf(int code) const { return code >= 1 && code <= 6 ? near[code] : nullptr; }
    Array1<double>* farOf(int code) const { return code >= 1 && code <= 6 ? far[code] : nullptr; }
};

// Face quantities of an interior surface.
struct FaceDiffusion {
    double D0 = 0.0;  // base diffusion Q * A * Ge / (w1 + w2)
    double Ge = 0.0;  // face eddy viscosity, at least MinGamma
    bool vertical = false;
};

// The face diffusion of surface s: the weighted eddy viscosity of its two cells (the vertical
// one across bottom and top faces), the constant diffusivities of turbulence model 6, the floor
// MinGamma.
FaceDiffusion faceDiffusion(const Model& m, double Q, int s);

inline bool dampsVertical(const Parameters& p) { return p.TurbDensFlag > 0 && p.DensityMultiplier > 0.0; }

}  // namespace vemto
