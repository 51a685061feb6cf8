/*
 * ReadAlldata only hands its name to notAvailable and does nothing more.
 */
#include "runcontrol/alldata_reader.h"

#include "runcontrol/not_available.h"

namespace vemto {

void ReadAlldata(Model& m) { notAvailable(m, "ReadAlldata"); }

}  // namespace vemto
