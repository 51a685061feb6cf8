#include "output/tecplot_files.h"

#include "runcontrol/not_available.h"

namespace vemto {

void WriteTecplot3D(Model& m, int) { notAvailable(m, "WriteTecplot3D"); }

void WriteTecplot2D(Model& m, int, int) { notAvailable(m, "WriteTecplot2D"); }

}  // namespace vemto
