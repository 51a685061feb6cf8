#include "output/paraview_files.h"

#include "runcontrol/not_available.h"

namespace vemto {

void WriteParaView3D(Model& m, int) { notAvailable(m, "WriteParaView3D"); }

void WriteParaView2D(Model& m, int, int) { notAvailable(m, "WriteParaView2D"); }

}  // namespace vemto
