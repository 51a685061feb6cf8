// Reading the file "alldata": the unstructured grid with sediment data and cell values.
#pragma once

namespace vemto {

struct Model;

void ReadAlldata(Model& m);

}  // namespace vemto
