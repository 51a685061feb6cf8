#!/usr/bin/env python3
"""Reads a legacy VTK file with VTK's own reader and reports what a ParaView user would get.

Prints, one item per line:
  class <VTK data-set class>
  points <number of points>
  cells <number of cells>
  dimensions <nx> <ny> <nz>           (structured grids only)
  minsize <smallest cell volume (3-D) or area (2-D)>
  size <sum of the cell volumes or areas>
  array <name> <components> <tuples> <min of component 0> <max of component 0>
Exits with 2 when VTK reports an error or warning while reading, 3 when VTK is missing.
"""
import sys

# VTK's own Python package (python3-vtk9), else the VTK modules that ParaView's Python carries
# (python3-paraview or pvpython): Debian's two packages cannot be installed together.
try:
    from vtkmodules.vtkCommonCore import vtkCommand
    from vtkmodules.vtkFiltersVerdict import vtkCellSizeFilter
    from vtkmodules.vtkIOLegacy import vtkDataSetReader
except ImportError:
    try:
        from paraview.modules.vtkCommonCore import vtkCommand
        from paraview.modules.vtkFiltersVerdict import vtkCellSizeFilter
        from paraview.modules.vtkIOLegacy import vtkDataSetReader
    except ImportError:
        sys.exit(3)


class Errors:
    def __init__(self):
        self.messages = []

    def __call__(self, caller, event):
        self.messages.append(event)


def main(path):
    errors = Errors()
    reader = vtkDataSetReader()
    reader.AddObserver(vtkCommand.ErrorEvent, errors)
    reader.AddObserver(vtkCommand.WarningEvent, errors)
    reader.SetFileName(path)
    reader.ReadAllScalarsOn()
    reader.ReadAllVectorsOn()
    reader.Update()
    data = reader.GetOutput()
    if errors.messages or data is None or reader.GetErrorCode() != 0:
        print("read errors", errors.messages, reader.GetErrorCode())
        return 2
    print("class", data.GetClassName())
    print("points", data.GetNumberOfPoints())
    print("cells", data.GetNumberOfCells())
    if data.IsA("vtkStructuredGrid"):
        print("dimensions", *data.GetDimensions())
    sizes = vtkCellSizeFilter()
    sizes.SetInputData(data)
    sizes.Update()
    out = sizes.GetOutput().GetCellData()
    name = "Volume" if data.IsA("vtkUnstructuredGrid") else "Area"
    values = out.GetArray(name)
    cell_sizes = [values.GetValue(i) for i in range(values.GetNumberOfTuples())]
    print("minsize", repr(min(cell_sizes)) if cell_sizes else 0.0)
    print("size", repr(sum(cell_sizes)))
    pd = data.GetPointData()
    for i in range(pd.GetNumberOfArrays()):
        a = pd.GetArray(i)
        lo, hi = a.GetRange(0)
        print("array", a.GetName(), a.GetNumberOfComponents(), a.GetNumberOfTuples(), repr(lo), repr(hi))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
