# Hides VTK's package, as in a ParaView Python without Debian's python3-vtk9.
raise ImportError("no VTK package in this python, only ParaView's modules")
