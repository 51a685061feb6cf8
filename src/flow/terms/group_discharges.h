// The discharge of every discharge group at the current time (DischargeNow, l/s): the given
// GroupQ, or 1000 times the "timei" series at SimTime. Two readings of the series exist, one per
// caller, and they differ before the series' first row.
#pragma once

namespace vemto {

struct Model;

// The inflow boundary's reading: GroupQ where no series is active or it has no row; else the
// series value by TimeiGroupFlow, which extrapolates the first two rows before the first row's
// time. Groups above 2 without faces keep their value.
void DischargesNowExtrapolated(Model& m);

// The pressure correction's reading: GroupQ where no series is active; else the series
// interpolated with the "timei" weight held at 1, so that the first row holds before its
// time. Groups above 2 without faces keep their value. Returns the reference water level of the
// series read the same way (0 without a series).
double DischargesNowHeldWithLevel(Model& m);

}  // namespace vemto
