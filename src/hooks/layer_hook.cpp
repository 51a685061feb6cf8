/*
 * Supplies the built-in bed-packing and layer-rearrangement rules, the hook table that starts with
 * them, and a loader that may replace only the packing rule with a library's.
 */
#include "hooks/layer_hook.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

#include "hooks/extension_library.h"

namespace vemto {

double builtinBedDensity(int, int, double, double, const double* fractions, const double* diameters, double,
                         int noSizes, int) {
    // Example: fractions 0.5 and 0.5 of diameters 1 and 4 give log2 values 0 and 2, mean 1,
    // variance 1 and packing 0.70.
    double mean = 0.0;
    for (int s = 1; s <= noSizes; ++s) mean += fractions[s] * std::log2(diameters[s]);
    double var = 0.0;
    for (int s = 1; s <= noSizes; ++s) {
        const double d = std::log2(diameters[s]) - mean;
        var += fractions[s] * d * d;
    }
    return 0.64 + 0.06 * var;
}

namespace {

// Brings the fractions of layer l of bed cell b to sum 1 where they hold anything.
void normalise(Array3<double>& L, int l, int b, int ns) {
    double sum = 0.0;
    for (int s = 1; s <= ns; ++s) sum += L(l, s, b);
    // A layer with no content is left unchanged instead of being divided by a zero sum.
    if (sum <= 1e-30) return;
    for (int s = 1; s <= ns; ++s) L(l, s, b) /= sum;
}

}  // namespace

void builtinLayerThickness(int b, int noSizes, int, double T, double, const double*, Array3<double>& L,
                           Array2<double>& packing, Array1<int>& noLayers, int maxTop) {
    int n = std::clamp(noLayers[b], 0, maxTop);
    // Element 0 of the size axis holds a layer's thickness.
    const double tn = L(n, 0, b);
    // Example with T 0.1: a top 0.25 thick exceeds 0.2, so 0.15 remains; with a free index the new
    // top is 0.1 thick.
    if (T > 0.0 && tn > 2.0 * T) {
        const double rest = tn - T;
        if (n < maxTop) {
            // The top layer moves up one index with thickness T; the rest stays under it.
            for (int s = 1; s <= noSizes; ++s) L(n + 1, s, b) = L(n, s, b);
            L(n + 1, 0, b) = T;
            L(n, 0, b) = rest;
            packing(n + 1, b) = packing(n, b);
            noLayers[b] = ++n;
        } else if (n > 0) {
            // Into the layer below, mixed by solid volume.
            const double pa = packing(n - 1, b), pb = packing(n, b), ta = L(n - 1, 0, b);
            const double solid = ta * pa + rest * pb;
            for (int s = 1; s <= noSizes; ++s)
                L(n - 1, s, b) = (ta * pa * L(n - 1, s, b) + rest * pb * L(n, s, b)) / (solid + 1e-30);
            L(n - 1, 0, b) = ta + rest;
            packing(n - 1, b) = solid / (ta + rest);
            L(n, 0, b) = T;
        }
    } else if (n > 0 && tn <= 1e-15) {
        L(n, 0, b) = 0.0;
        noLayers[b] = --n;
    }
    normalise(L, n, b, noSizes);
    if (n >= 1) normalise(L, n - 1, b, noSizes);
}

LayerHooks& layerHooks() {
    static LayerHooks hooks{builtinBedDensity, builtinLayerThickness};
    return hooks;
}

const char* const kLayerLibrary = "layerhook";

bool loadLayerLibrary(std::string& why, const std::filesystem::path& folder) {
    static LibraryOnce library(kLayerLibrary);
    // The install step never refuses, so an open library without computeChangeBedDensity counts as
    // loaded and the built-in rule stays.
    return library.load(why, folder, [](const ExtensionLibrary& l, std::string&) {
        if (void* f = l.symbol("computeChangeBedDensity"))
            layerHooks().computeChangeBedDensity = reinterpret_cast<BedDensityHook>(f);
        return true;
    });
}

}  // namespace vemto
