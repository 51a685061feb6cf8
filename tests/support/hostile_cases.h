// What the tests of hostile and careless input share: whether this is a sanitizer build, where
// the programs keep shadow memory and run many times slower (so no bound on memory or on a hang
// applies there), and the channel's "control" that their case folders start from.
#pragma once

#include <string>

namespace vemto::test {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif
#else
inline constexpr bool kSanitized = false;
#endif

// The example channel's "control" without its task letters, with 3 outer iterations.
inline const std::string kChannel = "T Channel\nG 1 23 13 11 1\nF 16 0.05\nK 1 3 50000\n";

}  // namespace vemto::test
