// The functions of the bed-layer extension library "layerhook": the packing of a bed layer and the
// rearrangement of the layers of a water column. Built-in rules stand in unless a library installs
// its own.
#pragma once

#include <filesystem>
#include <string>

#include "runcontrol/arrays.h"

namespace vemto {

// computeChangeBedDensity: the new solid fraction of one layer from the mode of F 264, the layer
// index, the time step, the time, the fractions of the layer (element s for size s), the
// diameters (element s), the layer's packing, the number of sizes and the top layer index.
using BedDensityHook = double (*)(int mode, int layer, double dt, double time, const double* fractions,
                                  const double* diameters, double packing, int noSizes, int top);
// computeChangeThicknessBedlayers: rearranges the layers of bed cell b (thicknesses, fractions,
// packing and its top index noLayers[b], which stays within 0 .. maxTop) for the number of sizes,
// the top index when the update began, the active thickness T, the time step and the diameters.
using LayerThicknessHook = void (*)(int b, int noSizes, int top, double T, double dt, const double* diameters,
                                    Array3<double>& layers, Array2<double>& packing, Array1<int>& noLayers,
                                    int maxTop);

struct LayerHooks {
    BedDensityHook computeChangeBedDensity;
    LayerThicknessHook computeChangeThicknessBedlayers;
};

// Built-in packing: 0.64 + 0.06 sigma^2 with sigma^2 the variance of log2 of the diameters over
// the fractions of the layer.
double builtinBedDensity(int mode, int layer, double dt, double time, const double* fractions,
                         const double* diameters, double packing, int noSizes, int top);
// Built-in rearrangement: a top layer thicker than 2 T keeps T and passes the rest to a new layer
// under it while an index is free, else into the layer below; an emptied top layer gives its index
// back; the fractions of the top two layers are brought to sum 1.
void builtinLayerThickness(int b, int noSizes, int top, double T, double dt, const double* diameters,
                           Array3<double>& layers, Array2<double>& packing, Array1<int>& noLayers, int maxTop);

// The functions in use: the built-in rules unless a library replaced them.
LayerHooks& layerHooks();

// The stem of the layer library's file name ("layerhook").
extern const char* const kLayerLibrary;

// Loads the layer library from `folder` (the program's plugin folder by default) once per process
// and installs its computeChangeBedDensity; the rearrangement of the layers, whose arguments are
// the model's own arrays, keeps the built-in rule. True when the library is open; otherwise `why`
// names the file and the loader's reason. A failed attempt is not repeated.
bool loadLayerLibrary(std::string& why, const std::filesystem::path& folder = {});

}  // namespace vemto
