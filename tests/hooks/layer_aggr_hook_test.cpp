// The bed-layer and flocculation libraries: without a library in the plugin folder the layer
// functions keep their built-in rules and there is no flocculation function.
#include <gtest/gtest.h>

#include <string>

#include "hooks/aggr_hook.h"
#include "hooks/layer_hook.h"
#include "support/test_support.h"

namespace vemto {
namespace {

TEST(LayerAndFlocculationLibraries, WithoutALibraryTheBuiltInsStay) {
    test::ScratchDir empty;
    std::string why;
    EXPECT_FALSE(loadLayerLibrary(why, empty.path()));
    EXPECT_NE(why.find("layerhook"), std::string::npos);
    EXPECT_EQ(layerHooks().computeChangeBedDensity, &builtinBedDensity);
    EXPECT_EQ(layerHooks().computeChangeThicknessBedlayers, &builtinLayerThickness);
    why.clear();
    EXPECT_FALSE(loadFlocculationLibrary(why, empty.path()));
    EXPECT_NE(why.find("aggrhook"), std::string::npos);
    EXPECT_EQ(flocculationHook(), nullptr);
}

}  // namespace
}  // namespace vemto
