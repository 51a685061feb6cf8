#include "output/number_text.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace vemto {

void appendScientific(std::string& out, double value, int width, int precision) {
    char buf[64];
    char* end = buf;
    if (std::isnan(value)) {
        // printf writes the sign of a NaN as it is stored.
        const char* text = std::signbit(value) ? "-nan" : "nan";
        for (const char* c = text; *c; ++c) *end++ = *c;
    } else {
        const std::to_chars_result r =
            std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, precision);
        end = r.ec == std::errc() ? r.ptr : buf;
    }
    const long length = end - buf;
    if (length < width) out.append(static_cast<std::size_t>(width - length), ' ');
    out.append(buf, static_cast<std::size_t>(length));
}

void appendInt(std::string& out, int value) {
    char buf[16];
    const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, static_cast<std::size_t>(r.ptr - buf));
}

}  // namespace vemto
