// Flow variables of the model: velocities, pressure, turbulence, face fluxes, the time levels, the
// residuals per cell, the shallow-water and elastic-stress fields and the free-surface values of
// the water columns.
#pragma once

#include <utility>
#include <vector>

#include "runcontrol/array_sizes.h"
#include "runcontrol/arrays.h"

namespace vemto {

struct FlowState {
    // Per cell (element 0 belongs to no cell).
    Array1<double> Cu, Cv, Cw;        // velocity components
    Array1<double> Cpres;             // pressure
    Array1<double> Ckinen, Cepsilon;  // turbulent kinetic energy and its dissipation
    Array1<double> CdensPresX, CdensPresY;  // baroclinic pressure terms in i and j
    Array1<double> Cgamma, CvertGamma;      // eddy viscosity; vertical eddy viscosity
    Array1<double> Cporosity;               // porosity from the vegetation data (vegetation runs)

    // Previous time step, also saved before a grid regeneration (transient runs).
    Array1<double> CuOld, CvOld, CwOld, CpresOld, CkOld, CepsOld;
    // Copies the flow fields of cells first..last into the previous-step arrays, where they exist.
    void keepAsOld(int first, int last) {
        if (!CuOld.allocated()) return;
        for (int c = first; c <= last; ++c) {
            CuOld[c] = Cu[c];
            CvOld[c] = Cv[c];
            CwOld[c] = Cw[c];
            CpresOld[c] = Cpres[c];
            CkOld[c] = Ckinen[c];
            CepsOld[c] = Cepsilon[c];
        }
    }
    // Velocities two time steps back (second-order time stepping).
    Array1<double> CuOld2, CvOld2, CwOld2;
    // Velocities of the face fluxes of the pressure correction (second momentum path).
    Array1<double> CuFlux, CvFlux, CwFlux;
    // Residual per cell of the six flow equations (when residuals per cell are kept).
    Array1<double> Cu_res, Cv_res, Cw_res, Cpres_res, Ckinen_res, Cepsilon_res;

    // Displacements, stresses and forces of the elastic-stress computation [0 .. 12][cell].
    Array2<double> Cstress;
    // Shallow-water equations: conserved variables and x and y flux vectors [0 .. 2][cell], and
    // the face values [0 .. 3][surface].
    Array2<double> SweState, SweFluxX, SweFluxY;
    Array2<double> SweFaceA, SweFaceB;

    // Per surface.
    Array1<double> Fflux;      // mass flux through the surface
    Array1<double> FdensPres;  // baroclinic pressure difference across the surface

    // --- Nested-grid coupling source: per coupling item (1 .. NoNestItems) the interpolated
    // volume flux into the nested block (m3/s), and per block 1 when it is nested (the flags
    // handed to the nested-grid library). Grown by the source to the item and block counts. ---
    std::vector<double> NestGridArrays;
    std::vector<int> NestSourceBuffer;
    // --- end of the nested-grid coupling source ---

    // --- The velocity part of the turbulence production, kept from the k equation's sources for
    // the epsilon equation's that follow in the same outer iteration (velocities, geometry and
    // wall marks do not change between the two): per cell the squared strain rate times the
    // volume squared (or its product with the rotation rate, F 272 = 1) before the eddy viscosity
    // and the volume are applied. Use says what TurbulenceSources does with it; For names the
    // step (outer iteration, inner pass, cell range, variant) whose values it holds. ---
    enum class StrainUse { None, Record, Reuse };
    struct ProductionStrain {
        std::vector<double> values;
        StrainUse use = StrainUse::None;
        bool held = false;
        int iter = 0, inner = 0, first = 1, last = 0, variant = 0;
    };
    ProductionStrain Strain;

    // --- The friction coefficients of the wall surfaces on the momentum equations, kept from the
    // U equation's wall laws for the V and W equations of the same pass (k, the eddy viscosity,
    // the pressure, the roughness and the geometry do not change between them): per cell six
    // slots (east, west, south, north, top, bottom), 6 c + slot. Use says what WallLaws does with
    // them; the velocity step sets it and sizes the slots for its cell range. ---
    enum class WallFrictionUse { None, Record, Reuse };
    struct MomentumWallFriction {
        std::vector<double> values;
        WallFrictionUse use = WallFrictionUse::None;
    };
    MomentumWallFriction WallFriction;

    // --- Pressure-correction assembly (read by the residuals) ---
    // Storage and time-series mass terms summed by the pressure-correction assembly.
    double ContinuitySourceSum = 0.0;
    // --- end of the pressure-correction assembly ---

    // --- Water balance of the surface updates: the change of the water volume and the times of
    // the last two updates ---
    double SurfVolumeChange = 0.0, SurfTimeLast = 0.0, SurfTimePrev = 0.0;
    // The reference water level of the free-surface updates (below -1e10: not set yet), the outflow
    // group of the reference cell (-1: not found yet), the number of updates that passed the
    // reference check, and whether "boogie-t" has been created by the uniform shift.
    double SurfRefLevel = -1e20;
    int SurfaceGroup = -1;
    int NoSurfaceUpdates = 0;
    int SurfShiftLogCreated = 0;
    // --- end of the water balance ---

    // --- Reference levels and pressures of the level equations and the alternative update: the
    // levels of the two reference points (ZRef below -1e10: not set) and their pressures ---
    double ZRef = -1e20, ZRef2 = 0.0, RefPressure = 0.0, RefPressure2 = 0.0;
    // --- end of the reference levels ---

    // --- Alternative surface update: whether it has created "boogie-t" in this process (its own
    // flag, apart from the one of the uniform shift of the default update) ---
    int SurfAltLogCreated = 0;
    // --- end of the alternative surface update ---

    // --- Working relaxation factors (copied from K 3 when a water-flow driver starts, halved by
    // the flush of a diverging run); the face fluxes undo the velocity relaxation with InvRelaxVel ---
    double RelaxVel = 0.8, InvRelaxVel = 1.25, RelaxPres = 0.2, RelaxK = 0.5, RelaxEps = 0.5;
    // --- end of the working relaxation factors ---

    // E / (1 + nu) of the elastic stresses, set by the stress computation before the stress face
    // coefficients use it.
    double TwoShearModulus = 0.0;
    // E nu / ((1 + nu) (1 - 2 nu)), the first Lame constant, set with it.
    double LameLambda = 0.0;

    // Free surface per water column (element 0 belongs to no column).
    Array1<double> Bfroude;     // Froude number
    Array1<double> Bpressure;   // mean pressure of the column's cells
    Array1<double> Bsurflevel;  // water level of the depth-integrated surface method
    Array1<double> Bwork;       // work array of the surface equation
    Array1<double> Bcritlevel;  // critical (lowest admissible) level of the column
    Array1<double> Bwetlevel;   // level found by the wet-area search; -1000 = dry
    Array1<double> Bwetmark;    // mark of the wet-area search

    // The arrays of the flow state with their index ranges and conditions (see ArrayGroup).
    template <class V>
    void listArrays(V&& v, const Parameters& p, const ArraySizes& z) {
        using enum ArrayGroup;
        for (auto [name, a] : {std::pair{"Cu", &Cu}, {"Cv", &Cv}, {"Cw", &Cw}, {"Cpres", &Cpres},
                               {"Ckinen", &Ckinen}, {"Cepsilon", &Cepsilon}, {"CdensPresX", &CdensPresX},
                               {"CdensPresY", &CdensPresY}, {"Cgamma", &Cgamma}, {"CvertGamma", &CvertGamma}})
            v(CellFields, name, *a, z.cells);
        if (p.VegetationOption > 0) v(CellFields, "Cporosity", Cporosity, z.cells);

        if (z.transient) {
            for (auto [name, a] : {std::pair{"CuOld", &CuOld}, {"CvOld", &CvOld}, {"CwOld", &CwOld},
                                   {"CpresOld", &CpresOld}, {"CkOld", &CkOld}, {"CepsOld", &CepsOld}})
                v(SourcesAndTimeLevels, name, *a, z.cells);
            if (p.SecondOrderTime > 0) {
                v(SourcesAndTimeLevels, "CuOld2", CuOld2, z.cells);
                v(SourcesAndTimeLevels, "CvOld2", CvOld2, z.cells);
                v(SourcesAndTimeLevels, "CwOld2", CwOld2, z.cells);
            }
        }
        if (p.MomentumPath > 1) {
            v(SourcesAndTimeLevels, "CuFlux", CuFlux, z.cells);
            v(SourcesAndTimeLevels, "CvFlux", CvFlux, z.cells);
            v(SourcesAndTimeLevels, "CwFlux", CwFlux, z.cells);
        }
        if (p.CellResidualFlag == 1) {
            for (auto [name, a] : {std::pair{"Cu_res", &Cu_res}, {"Cv_res", &Cv_res}, {"Cw_res", &Cw_res},
                                   {"Cpres_res", &Cpres_res}, {"Ckinen_res", &Ckinen_res},
                                   {"Cepsilon_res", &Cepsilon_res}})
                v(ResidualsAndSlides, name, *a, z.cells);
        }
        if (p.ElasticStressFlag > 0) v(StressAndShallowWater, "Cstress", Cstress, IndexRange{0, 12}, z.cells);
        if (p.ShallowWater2D > 0) {
            v(StressAndShallowWater, "SweState", SweState, IndexRange{0, 2}, z.cells);
            v(StressAndShallowWater, "SweFluxX", SweFluxX, IndexRange{0, 2}, z.cells);
            v(StressAndShallowWater, "SweFluxY", SweFluxY, IndexRange{0, 2}, z.cells);
        }

        v(Surfaces, "Fflux", Fflux, z.surfaces);
        v(Surfaces, "FdensPres", FdensPres, z.surfaces);
        if (p.ShallowWater2D > 0) {
            v(ShallowWaterFaces, "SweFaceA", SweFaceA, IndexRange{0, 3}, z.surfaces);
            v(ShallowWaterFaces, "SweFaceB", SweFaceB, IndexRange{0, 3}, z.surfaces);
        }

        v(ColumnFields, "Bfroude", Bfroude, z.bedCells);
        if (p.SurfPressureOption == 6 || p.SurfPressureOption == 7) v(ColumnFields, "Bpressure", Bpressure, z.bedCells);
        if (p.FreeSurfaceOption == 50 || p.SurfaceStorageOff > 0) v(ColumnOptions, "Bsurflevel", Bsurflevel, z.bedCells);
        if (p.FreeSurfaceOption == 50) v(ColumnOptions, "Bwork", Bwork, z.bedCells);
        if (p.CriticalLevelFlag > 0) v(ColumnOptions, "Bcritlevel", Bcritlevel, z.bedCells);
        if (p.WetAreaOption > 0) {
            v(ColumnOptions, "Bwetlevel", Bwetlevel, z.bedCells);
            v(ColumnOptions, "Bwetmark", Bwetmark, z.bedCells);
        }
    }
};

}  // namespace vemto
