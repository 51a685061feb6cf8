// The result dispatcher: writes every result file and export that "F 329" and "F 48" switch on.
// Includes the writers it calls, which the task letters and menu commands also call directly.
#pragma once

#include "output/alldata_writer.h"
#include "output/bed_result.h"
#include "output/cell_tables.h"
#include "output/concentration_files.h"
#include "runcontrol/control_new.h"
#include "output/flow_result.h"
#include "output/paraview_files.h"
#include "output/partition_files.h"
#include "output/profiles.h"
#include "output/tecplot_files.h"
#include "output/timeo.h"
#include "output/unstruc_writer.h"

namespace vemto {

struct Model;

void WriteResultFiles(Model& m);

}  // namespace vemto
