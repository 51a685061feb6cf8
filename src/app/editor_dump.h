// The grid editor's model dump of the render command's `model FILE` step: blocks, structured grid
// points, NoMove list, connections, attraction table, discharge and surface-source groups, geodata
// and roughness per column, one record per line (doubles as %.17g).
#pragma once

#include <string>

namespace vemto {

struct Model;

std::string editorModelDump(const Model& m);

}  // namespace vemto
