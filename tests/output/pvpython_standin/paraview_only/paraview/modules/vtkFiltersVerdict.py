# ParaView's vtkFiltersVerdict: VTK's classes of that module.
from vtkmodules.vtkFiltersVerdict import *  # noqa: F401,F403
