// The grid build: turns the structured blocks into the unstructured cells, surfaces and
// points.
#pragma once

namespace vemto {

struct Model;

int Unstructure(Model& m);

}  // namespace vemto
