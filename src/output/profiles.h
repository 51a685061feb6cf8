// Profiles at the points of "interpol": "interres", the discharge profile and the section
// files for ParaView.
#pragma once

namespace vemto {

struct Model;

void WriteInterres(Model& m, int numbered);

}  // namespace vemto
