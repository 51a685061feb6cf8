# ParaView's vtkCommonCore: VTK's classes of that module.
from vtkmodules.vtkCommonCore import *  # noqa: F401,F403
