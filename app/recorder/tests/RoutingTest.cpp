/*
 * Checks how RouteTexts hands three texts to the two sides of a report sink. A table gives, for
 * four combinations of viewing flags, the expected deliveries by result code. A recording sink
 * logs the calls of both sides in one list, so a case fails on a wrong target, on a missing or
 * extra copy, and also on a wrong order. A last call with three empty texts expects no delivery.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "TraceSession.h"

using namespace ls::recorder;

namespace {

// Both sides write into one list with a prefix, which keeps the order between them: text 2 to both
// sides and then text 1 to the first reads pro:2, txt:2, pro:1.
struct Recorder : ReportSink {
    void ToPro(const char* t) override { got.push_back(std::string("pro:") + t); }
    void ToTxt(const char* t) override { got.push_back(std::string("txt:") + t); }
    std::vector<std::string> got;
};

using V = std::vector<std::string>;

struct Case {
    uint32_t result;
    V expected;
};

struct FlagSet {
    const char* name;
    uint8_t protocols, capi, special;
    std::vector<Case> cases;
};

} // namespace

// Texts "1", "2", "3" in the three buffers; where each goes, by result and
// viewing flags (Protocols, CAPI, Special).
TEST(Routing, ByResultAndViewingFlags) {
    // clang-format off
    const FlagSet sets[] = {
        {"0,1,0 (the defaults)", 0, 1, 0,
         {{0, {"pro:2", "txt:2"}},
          {1, {"pro:2", "txt:2", "pro:1"}},
          {4, {"pro:2", "txt:2", "txt:1"}},
          {8, {"txt:2", "pro:3", "pro:1"}},
          {16, {"pro:3", "pro:1", "txt:2"}},
          {32, {"pro:2", "txt:2"}},
          {2048, {"pro:2", "txt:2", "pro:3", "pro:1"}},
          {2, {"pro:2", "txt:2", "pro:1"}},
          {128, {"pro:2", "txt:2", "pro:1"}}}},
        {"0,0,0", 0, 0, 0,
         {{0, {"pro:2"}},
          {1, {"pro:2", "pro:1"}},
          {4, {"pro:2", "pro:1"}},
          {8, {"pro:2", "pro:3", "pro:1"}},
          {16, {"pro:3", "pro:1", "pro:2"}},
          {32, {"pro:2"}},
          {2048, {"pro:2", "pro:3", "pro:1"}},
          {1024, {"pro:2", "pro:1"}}}},
        {"1,1,1", 1, 1, 1,
         {{0, {"pro:2"}},
          {1, {"pro:2", "txt:1"}},
          {4, {"pro:2", "txt:1"}},
          {8, {"txt:2", "txt:3", "txt:1"}},
          {16, {"txt:3", "txt:1", "txt:2"}},
          {32, {"pro:2"}},
          {2048, {"pro:2", "txt:3", "txt:1"}},
          {2, {"pro:2", "txt:1"}}}},
        {"1,0,1", 1, 0, 1,
         {{0, {"pro:2", "txt:2"}},
          {1, {"pro:2", "txt:2", "txt:1"}},
          {4, {"pro:2", "txt:2", "pro:1"}},
          {8, {"pro:2", "txt:3", "txt:1"}},
          {16, {"txt:3", "txt:1", "pro:2"}},
          {32, {"pro:2", "txt:2"}},
          {2048, {"pro:2", "txt:2", "txt:3", "txt:1"}},
          {2, {"pro:2", "txt:2", "txt:1"}}}},
    };
    // clang-format on
    for (const FlagSet& s : sets) {
        ViewingModus flags;
        flags.protocols = s.protocols;
        flags.capi = s.capi;
        flags.special = s.special;
        for (const Case& c : s.cases) {
            // Fresh writable buffers for each case, so nothing a call does to its texts can reach
            // the next case.
            char t1[4] = "1", t2[4] = "2", t3[4] = "3";
            Recorder r;
            RouteTexts(c.result, flags, t1, t2, t3, r);
            EXPECT_EQ(r.got, c.expected) << s.name << ", result " << c.result;
        }
    }
    // Empty texts are skipped.
    char e1[1] = "", e2[1] = "", e3[1] = "";
    // Result 8 delivers all three texts in the sets above, so an empty list here comes from the
    // empty texts.
    Recorder r;
    RouteTexts(8, ViewingModus(), e1, e2, e3, r);
    EXPECT_TRUE(r.got.empty());
}
