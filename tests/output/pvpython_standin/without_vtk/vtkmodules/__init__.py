# Hides VTK's package: this python has no VTK.
raise ImportError("no VTK package in this python")
