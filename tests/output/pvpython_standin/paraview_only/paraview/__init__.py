"""ParaView's package as the stand-in pvpython gives it: its modules paraview.modules.vtk...
carry VTK's classes, taken here from VTK's own package behind the one that hides it."""
import os
import sys

_hiding = os.path.realpath(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path[:] = [p for p in sys.path if os.path.realpath(p or ".") != _hiding]
sys.modules.pop("vtkmodules", None)

if os.environ.get("VEMTO_STANDIN_LOG"):
    with open(os.environ["VEMTO_STANDIN_LOG"], "a") as log:
        log.write("paraview.modules\n")
