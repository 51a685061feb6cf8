// The mass accounts of a sediment run: the start masses in the bed layers, the outflow of a step,
// the bookkeeping of a step with its reports, and the end report.
#pragma once

namespace vemto {

struct Model;

void BedMassStart(Model& m);
void SedimentOutflow(Model& m);
// Books the bed-slope exchange of size s that the step's last sediment solve gave to the cells
// outside the computed range (`exchange`, per cell, the source it gave each cell) as outflow to
// their blocks: those cells are not solved, so what they were given left the computed cells.
void BedSlopeOutflowToBlocks(Model& m, int s, const double* exchange);
// The mass defect of the run so far, all sizes together: in - out - change of the bed layers -
// change of the suspension (kg), and its share (%) of the sediment that entered the water
// (inflow, erosion and suspension given up). What the continuity report gives per size.
struct SedimentMassDefect {
    double kg = 0.0, share = 0.0;
};
SedimentMassDefect RunMassDefect(const Model& m);
void SedimentBookkeeping(Model& m);
void ContinuityReport(Model& m, double bedChangeVolume);
void BootimeRecord(Model& m);
void MorphologyEndReport(Model& m);
void TotalBedChangeLine(Model& m);
// The plan area of the water column whose lowest cell grid column (i, j) holds; 0 without one.
double columnBedArea(const Model& m, int i, int j);

}  // namespace vemto
