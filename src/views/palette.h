// The colours of the views: black and the seven level colours from low to high.
#pragma once

#include <array>

#include "views/canvas.h"

namespace vemto {

inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kNavy{0, 0, 128};
inline constexpr Rgb kBlue{0, 0, 255};
inline constexpr Rgb kCyan{0, 255, 255};
inline constexpr Rgb kGreen{0, 255, 0};
inline constexpr Rgb kLightRed{255, 128, 128};
inline constexpr Rgb kRed{255, 0, 0};
inline constexpr Rgb kMaroon{128, 0, 0};

// Level colours from the lowest class to the highest.
inline constexpr std::array<Rgb, 7> kLevelColours{kNavy, kBlue, kCyan, kGreen, kLightRed, kRed, kMaroon};

}  // namespace vemto
