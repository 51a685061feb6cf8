#include "output/alldata_writer.h"

#include "runcontrol/not_available.h"

namespace vemto {

void WriteAlldata(Model& m) { notAvailable(m, "WriteAlldata"); }

}  // namespace vemto
