/*
 * Fills the model's table of hook pointers with defaults. Every entry starts as a captureless
 * lambda that passes the model and the entry's own name to notAvailable and ignores any other
 * arguments. An entry that nothing replaces keeps this behaviour whenever a driver calls it.
 */
#include "flow/driver_hooks.h"

#include "runcontrol/not_available.h"

namespace vemto {

// Captureless lambdas convert to plain function pointers only when their parameters match the
// entry exactly. WriteCompres, WriteUnstruc and WriteCon2res carry an explicit -> int because a
// body with no return would otherwise deduce void and fail to convert to int (*)(Model&). Each
// passes its own entry name, so the report shows which entry was called.
DriverHooks::DriverHooks()
    : SlideModel0([](Model& m, int) { notAvailable(m, "SlideModel0"); }),
      SlideModel1([](Model& m, int) { notAvailable(m, "SlideModel1"); }),
      SlideModel2([](Model& m, int) { notAvailable(m, "SlideModel2"); }),
      SlideModel3([](Model& m, int) { notAvailable(m, "SlideModel3"); }),
      Groundwater([](Model& m) { notAvailable(m, "Groundwater"); }),
      SandSlide([](Model& m) { notAvailable(m, "SandSlide"); }),
      FreezeSlide([](Model& m) { notAvailable(m, "FreezeSlide"); }),
      ComputeComponentSources([](Model& m) { notAvailable(m, "ComputeComponentSources"); }),
      SolveComponentsStep([](Model& m) { notAvailable(m, "SolveComponentsStep"); }),
      WriteResultFiles([](Model& m) { notAvailable(m, "WriteResultFiles"); }),
      WriteResult([](Model& m, int) { notAvailable(m, "WriteResult"); }),
      WriteCompres([](Model& m) -> int { notAvailable(m, "WriteCompres"); }),
      WriteUnstruc([](Model& m) -> int { notAvailable(m, "WriteUnstruc"); }),
      WriteTimeo([](Model& m) { notAvailable(m, "WriteTimeo"); }),
      WriteTecplot2D([](Model& m, int, int) { notAvailable(m, "WriteTecplot2D"); }),
      WriteTecplot3D([](Model& m, int) { notAvailable(m, "WriteTecplot3D"); }),
      WriteParaView3D([](Model& m, int) { notAvailable(m, "WriteParaView3D"); }),
      WriteParaView2D([](Model& m, int, int) { notAvailable(m, "WriteParaView2D"); }),
      WriteCon2res([](Model& m) -> int { notAvailable(m, "WriteCon2res"); }),
      WriteAlldata([](Model& m) { notAvailable(m, "WriteAlldata"); }),
      WriteUnstrucNumbered([](Model& m) { notAvailable(m, "WriteUnstrucNumbered"); }) {}

}  // namespace vemto
