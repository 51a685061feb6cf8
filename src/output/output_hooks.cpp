/*
 * Fills the result and export slots of the flow drivers' hook table in m.it.hooks with the output
 * writers, so the drivers reach each writer through that table.
 */
#include "output/output_hooks.h"

#include "model/model.h"
#include "output/alldata_writer.h"
#include "output/concentration_files.h"
#include "output/flow_result.h"
#include "output/paraview_files.h"
#include "output/result_files.h"
#include "output/tecplot_files.h"
#include "output/timeo.h"
#include "output/unstruc_writer.h"

namespace vemto {

void registerOutputHooks(Model& m) {
    // Each assignment replaces whatever the slot held, so a second call leaves the same writers in
    // place.
    DriverHooks& h = m.it.hooks;
    h.WriteResultFiles = WriteResultFiles;
    h.WriteResult = WriteResult;
    h.WriteCompres = WriteCompres;
    h.WriteUnstruc = WriteUnstruc;
    h.WriteTimeo = WriteTimeo;
    h.WriteTecplot2D = WriteTecplot2D;
    h.WriteTecplot3D = WriteTecplot3D;
    h.WriteParaView3D = WriteParaView3D;
    h.WriteParaView2D = WriteParaView2D;
    h.WriteCon2res = WriteCon2res;
    h.WriteAlldata = WriteAlldata;
    h.WriteUnstrucNumbered = WriteUnstrucNumbered;
}

}  // namespace vemto
