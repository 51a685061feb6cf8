// The routines of the rooms above flow that the flow drivers call: the slide models, groundwater,
// sand slide and slide freeze of sediment/, the component sources of waterquality/ and the result
// writers of output/. Flow never includes those rooms: each registers its routines in the model's
// table when the program's top wires the model for a run (program/system_hooks.cpp). An entry
// nobody registered ends the run as a routine this version does not contain ("<routine> is not
// available in this version", -99).
#pragma once

namespace vemto {

struct Model;

struct DriverHooks {
    DriverHooks();  // every entry its stand-in

    // Sediment: the slide model of F 289 (models 0 to 3) on one block, groundwater, the sand
    // slide and the velocity freeze of slide runs.
    void (*SlideModel0)(Model&, int block);
    void (*SlideModel1)(Model&, int block);
    void (*SlideModel2)(Model&, int block);
    void (*SlideModel3)(Model&, int block);
    void (*Groundwater)(Model&);
    void (*SandSlide)(Model&);
    void (*FreezeSlide)(Model&);
    // Water quality: the sources of the component being solved; one transport step of every
    // component (the hydrostatic driver).
    void (*ComputeComponentSources)(Model&);
    void (*SolveComponentsStep)(Model&);
    // Output: every result file of F 329 and F 48, the flow result of a variant, "compres",
    // "unstruc", one record of "timeo", and the Tecplot and ParaView exports that the interface
    // asks for during a run.
    void (*WriteResultFiles)(Model&);
    void (*WriteResult)(Model&, int variant);
    int (*WriteCompres)(Model&);
    int (*WriteUnstruc)(Model&);
    void (*WriteTimeo)(Model&);
    void (*WriteTecplot2D)(Model&, int flag, int block);
    void (*WriteTecplot3D)(Model&, int flag);
    void (*WriteParaView3D)(Model&, int flag);
    void (*WriteParaView2D)(Model&, int numbered, int block);
    // Output for the sediment time loop: "con2res.new" (0 when written), "alldata" and the
    // numbered "unstruc".
    int (*WriteCon2res)(Model&);
    void (*WriteAlldata)(Model&);
    void (*WriteUnstrucNumbered)(Model&);
};

}  // namespace vemto
