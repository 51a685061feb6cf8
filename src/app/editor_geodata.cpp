// Geodata removal by triangle: the grid editor's corners given to the removal of grid/.
#include "app/editor_geodata.h"

#include "grid/triangle_removal.h"
#include "views/editor_variables.h"

namespace vemto {

int PointInTriangle(const Model& m, const EditorState& e, int n) {
    return geodataPointInTriangle(m, e.TriangleX, e.TriangleY, n);
}

int delGeodataValues(Model& m, EditorState& e, int threads) {
    return removeGeodataInTriangle(m, e.TriangleX, e.TriangleY, threads);
}

}  // namespace vemto
