// The slide models of F 289 (models 0 to 3), run on one block by the flow drivers.
#pragma once

namespace vemto {

struct Model;

void SlideModel0(Model& m, int block);
void SlideModel1(Model& m, int block);
void SlideModel2(Model& m, int block);
void SlideModel3(Model& m, int block);

}  // namespace vemto
