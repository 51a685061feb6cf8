// The function of the wall-law extension library: u+ for a wall distance. Absent unless a
// library installs it.
#pragma once

namespace vemto {

// computeWallLaws: u+ from the option of F 120, y+ and the ratio of the wall distance to the
// roughness height.
using WallLawHook = double (*)(int option, double yplus, double distanceOverRoughness);

struct WallHooks {
    WallLawHook computeWallLaws = nullptr;
};

// The function in use. Absent by default; only a library loaded from the program's own plugin
// folder may set it.
WallHooks& wallHooks();

}  // namespace vemto
