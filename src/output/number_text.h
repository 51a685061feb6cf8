// Numbers as text for the large result files, byte for byte as the C library's printf writes
// them in the "C" locale, without its per-call cost: the text result of a million cells holds
// some nine million numbers.
#pragma once

#include <string>

namespace vemto {

// Appends `value` as printf's "%<width>.<precision>e" would write it: shortest-exact digits
// correctly rounded (ties to even, as the C library in its default rounding mode), an exponent
// of at least two digits, "inf"/"nan" with their sign, right-aligned in `width` characters.
void appendScientific(std::string& out, double value, int width, int precision);

// Appends `value` as printf's "%<width>.<precision>f" would write it (the same rounding, "inf"
// and "nan" with their sign), right-aligned in `width` characters.
void appendFixed(std::string& out, double value, int width, int precision);

// Appends `value` as printf's "%d".
void appendInt(std::string& out, int value);

// Appends `value` as printf's "%ld".
void appendLong(std::string& out, long value);

}  // namespace vemto
