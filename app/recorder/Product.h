#pragma once
#include <cstdint>

// The recorder's product name and version, in one place: the caption of its
// boxes, the name of its main window, window class and title lock, the
// application name a recording logs in with unless the ini names another,
// and the version that report headers, the info box, the ini file and the
// trace service's login carry.
namespace ls::recorder::product {

inline constexpr const char* kName = "TavrinTRACE";

inline constexpr uint8_t kMajor = 2;
inline constexpr uint8_t kMinor = 1;
inline constexpr uint8_t kRevision = 6;
inline constexpr uint8_t kBeta = 1;

// The version as report headers and the info box show it.
inline constexpr const char* kVersionText = "v2.1 (rev.06)b 1";

// major << 24 | minor << 16 | revision << 8 | beta: the program version of
// the login request.
inline constexpr uint32_t kVersionWord =
    uint32_t(kMajor) << 24 | uint32_t(kMinor) << 16 | uint32_t(kRevision) << 8 | uint32_t(kBeta);

namespace detail {
// Whether `text` reads "v<major>.<minor> (rev.<revision, 2 digits>)b <beta>".
constexpr bool IsVersionText(const char* text) {
    auto number = [&text](unsigned digits) {
        unsigned v = 0;
        for (unsigned i = 0; digits ? i < digits : (*text >= '0' && *text <= '9'); ++i) {
            if (*text < '0' || *text > '9') return ~0u;
            v = v * 10 + unsigned(*text++ - '0');
        }
        return v;
    };
    auto literal = [&text](const char* s) {
        for (; *s; ++s, ++text)
            if (*text != *s) return false;
        return true;
    };
    return literal("v") && number(0) == kMajor && literal(".") && number(0) == kMinor && literal(" (rev.") &&
           number(2) == kRevision && literal(")b ") && number(0) == kBeta && *text == 0;
}
} // namespace detail
static_assert(detail::IsVersionText(kVersionText), "the version text names the version's parts");

} // namespace ls::recorder::product
