#include "output/number_text.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace vemto {

namespace {

// printf's "%<width>.<precision>e" or "f" for the format given.
void appendFloat(std::string& out, double value, int width, int precision, std::chars_format form) {
    // Room for the widest fixed form: 309 digits before the point of the largest double.
    char buf[400];
    char* end = buf;
    if (std::isnan(value)) {
        // printf writes the sign of a NaN as it is stored.
        const char* text = std::signbit(value) ? "-nan" : "nan";
        for (const char* c = text; *c; ++c) *end++ = *c;
    } else {
        const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, value, form, precision);
        end = r.ec == std::errc() ? r.ptr : buf;
    }
    const long length = end - buf;
    if (length < width) out.append(static_cast<std::size_t>(width - length), ' ');
    out.append(buf, static_cast<std::size_t>(length));
}

}  // namespace

void appendScientific(std::string& out, double value, int width, int precision) {
    appendFloat(out, value, width, precision, std::chars_format::scientific);
}

void appendFixed(std::string& out, double value, int width, int precision) {
    appendFloat(out, value, width, precision, std::chars_format::fixed);
}

void appendInt(std::string& out, int value) {
    char buf[16];
    const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, static_cast<std::size_t>(r.ptr - buf));
}

void appendLong(std::string& out, long value) {
    char buf[24];
    const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, static_cast<std::size_t>(r.ptr - buf));
}

}  // namespace vemto
