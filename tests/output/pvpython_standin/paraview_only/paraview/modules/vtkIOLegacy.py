# ParaView's vtkIOLegacy: VTK's classes of that module.
from vtkmodules.vtkIOLegacy import *  # noqa: F401,F403
