// The time-series file "timei": the time table of a transient run and the output
// time-series definitions, and the linear interpolation of the table in time.
#pragma once

#include <algorithm>

namespace vemto {

struct Model;
struct BoundaryState;

// Reads "timei" into the time table and the output records. 0 when the file was read without
// error or is missing, otherwise the error code (reported in "boogie").
int ReadTimei(Model& m);

// Where time t lies in the table: value = weight * v(row - 1) + (1 - weight) * v(row), with row
// the first row from 1 on whose time is above t (the last row when none is). After the last row
// the weight is 0 (the last row's value holds); a table of one row gives row 0 with weight 0.
struct TimeiWeight {
    int row = 0;
    double weight = 0.0;
};
TimeiWeight timeiWeight(const BoundaryState& bc, double t);

// The same row and weight for any table of n rows with rising times time(0) .. time(n - 1).
template <class Time>
TimeiWeight tableWeight(Time&& time, int n, double t) {
    TimeiWeight w;
    if (n < 2) return w;
    int r = 1;
    while (r < n - 1 && !(time(r) > t)) ++r;
    w.row = r;
    w.weight = std::max(0.0, time(r) - t) / (time(r) + 1e-20 - time(r - 1));
    return w;
}

// The value of a column of the table at time t; value(k) gives the column's value in row k.
template <class Value>
double timeiInterpolate(const BoundaryState& bc, double t, Value&& value) {
    const TimeiWeight w = timeiWeight(bc, t);
    if (w.row < 1) return value(w.row);
    return w.weight * value(w.row - 1) + (1.0 - w.weight) * value(w.row);
}

}  // namespace vemto
