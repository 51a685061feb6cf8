// The entries of the data-set table, one registration function per data-set family.
#pragma once

#include "runcontrol/control_reader.h"

namespace vemto {

// The common message of a refused F data set: "Error for F <n> in control" (no line end), exit
// code 1.
[[noreturn]] inline void refuse(DataSetReader& r) { r.fail(format("Error for F %d in control", r.number)); }

void registerDataSetsF001(DataSetTable& t);  // F 1 to F 49
void registerDataSetsF050(DataSetTable& t);  // F 50 to F 119
void registerDataSetsF120(DataSetTable& t);  // F 120 to F 199
void registerDataSetsF200(DataSetTable& t);  // F 200 to F 279
void registerDataSetsF280(DataSetTable& t);  // F 280 to F 339
void registerDataSetsF340(DataSetTable& t);  // F 340 to F 396
void registerDataSetsG(DataSetTable& t);
void registerDataSetsKWP(DataSetTable& t);
void registerDataSetsHILMNST(DataSetTable& t);
void registerDataSetsQ(DataSetTable& t);

}  // namespace vemto
