/*
 * Tests the two-layer bed moves: erosion and deposit within one column against a table of expected
 * layer states, and a slide move between columns. MoveCase builds columns with two sizes; layers()
 * sets the thickness and fractions of layers 1 and 0, and state() reads them back in the order
 * that the expected rows use. Each row sets TopLayerCapacity and LayerTransferFractions before the
 * move, because the moves read them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "model/model.h"
#include "sediment/bed_layers.h"
#include "sediment/sediment_fixture.h"

namespace vemto {
namespace {

using test::SedimentCase;

// Columns of unit area with two sizes; layer 1 the active layer, layer 0 below it.
struct MoveCase : SedimentCase {
    MoveCase(int ci, int cj) : SedimentCase(ci, cj, 1, test::sizes({0.001, 0.002})) {}
    // Middle index 0 holds the layer thickness and 1..2 the size fractions; f1[0] and f0[0] are
    // the shares of size 1.
    void layers(int b, double t1, std::vector<double> f1, double t0, std::vector<double> f0) {
        auto& L = m.bed.BSedDistrib;
        L(1, 0, b) = t1;
        L(0, 0, b) = t0;
        for (int s = 1; s <= 2; ++s) {
            L(1, s, b) = f1[static_cast<std::size_t>(s - 1)];
            L(0, s, b) = f0[static_cast<std::size_t>(s - 1)];
        }
    }
    // Order t1, f1 of sizes 1 and 2, t0, f0 of sizes 1 and 2; Row::after uses the same order.
    std::vector<double> state(int b) const {
        const auto& L = m.bed.BSedDistrib;
        return {L(1, 0, b), L(1, 1, b), L(1, 2, b), L(0, 0, b), L(0, 1, b), L(0, 2, b)};
    }
};

// Absolute tolerance 1e-12; a size mismatch stops the test before indexing.
void expectNear(const std::vector<double>& a, const std::vector<double>& b, const char* what) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 1e-12) << what << " element " << i;
}

TEST(TwoLayerMoves, ErodeAndDeposit) {
    struct Row {
        const char* what;
        bool erode;
        double x, cap, t1, t0;
        std::vector<double> transfer, after;  // state: t1, f1 of the sizes, t0, f0 of the sizes
        // Expected LayerTransferFractions from element 1 on; an empty vector skips the check.
        std::vector<double> recorded;
    };
    // First row traced: eroding 0.05 of size 1 from t1 0.2 refills the top from layer 0 (size 2).
    // The top keeps 0.2 with 0.15/0.2 = 0.75 of size 1, and t0 falls to 0.95.
    const std::vector<Row> rows = {
        {"erosion within both layers: t1 kept, top moves toward layer 0", true, 0.05, 0.0, 0.2, 1.0, {0, 0, 0},
         {0.2, 0.75, 0.25, 0.95, 0.0, 1.0}, {0.05, 0.0}},
        {"erosion of more than the top layer takes only the top layer", true, 0.3, 0.0, 0.1, 1.0, {0, 0, 0},
         {0.1, 0.0, 1.0, 0.9, 0.0, 1.0}, {0.1, 0.0}},
        {"erosion with an empty layer 0 thins the top layer", true, 0.05, 0.0, 0.2, 0.0, {0, 0, 0},
         {0.15, 1.0, 0.0, 0.0, 0.0, 1.0}, {0.05, 0.0}},
        {"deposit below the capacity mixes into the top layer", false, 0.1, 1.0, 0.2, 1.0, {0, 0, 1},
         {0.3, 2.0 / 3.0, 1.0 / 3.0, 1.0, 0.0, 1.0}, {}},
        {"deposit on a top layer thicker than the capacity", false, 0.05, 0.2, 0.3, 1.0, {0, 0, 1},
         {0.2, 0.75, 0.25, 1.15, 0.15 / 1.15, 1.0 / 1.15}, {}},
    };
    for (const Row& r : rows) {
        MoveCase k(1, 1);
        k.layers(1, r.t1, {1.0, 0.0}, r.t0, {0.0, 1.0});
        k.m.bed.TopLayerCapacity = r.cap;
        // In the deposit rows, element k is the share of size k in the deposited material. Row
        // four adds 0.1 of size 2 to 0.2 of size 1, giving t1 0.3 and 2/3 of size 1.
        k.m.bed.LayerTransferFractions = r.transfer;
        if (r.erode) ErodeFromLayers(k.m, 1, r.x);
        else DepositIntoLayers(k.m, 1, r.x);
        expectNear(k.state(1), r.after, r.what);
        for (std::size_t s = 0; s < r.recorded.size(); ++s)
            EXPECT_NEAR(k.m.bed.LayerTransferFractions[s + 1], r.recorded[s], 1e-12) << r.what;
    }
}

// A slide move from point A (1, 1) to point B (2, 1) of a 3 x 2 block: the columns around A hold
// size 1, the others size 2, all with thick top layers.
TEST(TwoLayerMoves, SlideMoveCarriesTheComposition) {
    MoveCase k(3, 2);
    k.m.bed.TopLayerCapacity = 1.0;
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 2; ++j) {
            const std::vector<double> f = i <= 2 ? std::vector<double>{1.0, 0.0} : std::vector<double>{0.0, 1.0};
            k.layers(k.column(i, j), 1.0, f, 1.0, f);
        }
    const int b1 = k.column(2, 1), b2 = k.column(2, 2), b3 = k.column(1, 1), b4 = k.column(1, 2);
    const int d3 = k.column(3, 1), d4 = k.column(3, 2);
    // A and B both start at bed level -1.0, so the expected -1.08 and -0.92 show 0.08 leaving A
    // and arriving at B. LayerTransferFractions[0] holds the moved thickness.
    ChangeLayersColumn(k.m, 0.08, b1, b2, b3, b4, d3, d4, 1, 1, 2, 1);
    EXPECT_NEAR(k.m.grid.GridZ(1, 1, 1), -1.08, 1e-12);
    EXPECT_NEAR(k.m.grid.GridZ(2, 1, 1), -0.92, 1e-12);
    EXPECT_NEAR(k.m.bed.LayerTransferFractions[0], 0.08, 1e-12);
    for (int d : {d3, d4}) expectNear(k.state(d), {1.0, 0.02, 0.98, 1.02, 0.0, 1.0}, "column around B");
    expectNear(k.state(b3), {1.0, 1.0, 0.0, 0.98, 1.0, 0.0}, "column around A only");
}

}  // namespace
}  // namespace vemto
