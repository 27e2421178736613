#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrontEnd.h"
#include "Ruzerov.h"

namespace {

struct Clock {
    uint16_t hour, minute, second, millisecond, microsecond;
    uint32_t lastCounter;
};

struct Case {
    const char* name;
    uint16_t absolute;
    uint16_t format;
    Clock start;
    std::vector<std::pair<uint32_t, std::string>> stamps; // counter, expected stamp
};

} // namespace

TEST(TimeStamp, ClockFollowsTheCounter) {
    // clang-format off
    const Case cases[] = {
        // The begin message set 10:20:30: the first stamp keeps only the
        // fraction of a second; 123 + 777 us stay below a millisecond.
        {"absolute from the begin message", 1, 1, {10, 20, 30, 0, 0, 0},
         {{7250123, "10:20:30.250 "}, {8250123, "10:20:31.250 "}, {8250900, "10:20:31.250 "},
          {8251023, "10:20:31.251 "}}},
        {"relative first stamp", 0, 1, {0, 0, 0, 0, 0, 0}, {{61500000, "00:01:01.500 "}}},
        {"microseconds", 0, 2, {0, 0, 0, 0, 0, 0}, {{61500000, "00:01:01.500.000 "}, {61500017, "00:01:01.500.017 "}}},
        // Absolute mode without a begin time counts the whole counter.
        {"absolute without a begin time", 1, 1, {0, 0, 0, 0, 0, 0}, {{3723004000u, "01:02:03.004 "}}},
        // 4294967000 us are 1 h 11 min 34.967 s; 704 after the wrap is 1000 us later.
        {"counter wraps", 0, 1, {0, 0, 0, 0, 0, 0}, {{4294967000u, "01:11:34.967 "}, {704, "01:11:34.968 "}}},
        {"midnight", 0, 1, {23, 59, 59, 999, 0, 5}, {{1005, "00:00:00.000 "}}},
        {"a step of more than an hour", 0, 1, {23, 0, 0, 0, 0, 1}, {{3600000001u + 120000000u, "00:02:00.000 "}}},
        {"same counter again", 0, 1, {0, 0, 1, 2, 3, 99}, {{99, "00:00:01.002 "}}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZOLMProtokollDekodieren o;
        o.SetAbsoluteTimeStamps(c.absolute);
        o.SetTimeStampFormat(c.format);
        Ruzerov r(&o);
        ls::core::Internals(r).clockHour = c.start.hour;
        ls::core::Internals(r).clockMinute = c.start.minute;
        ls::core::Internals(r).clockSecond = c.start.second;
        ls::core::Internals(r).clockMillisecond = c.start.millisecond;
        ls::core::Internals(r).clockMicrosecond = c.start.microsecond;
        ls::core::Internals(r).lastCounter = c.start.lastCounter;
        for (const auto& [counter, want] : c.stamps) {
            char dest[32] = "";
            ls::core::Internals(r).OutputTimeStamp(counter, dest, sizeof dest);
            EXPECT_EQ(std::string(dest), want) << counter;
            EXPECT_EQ(ls::core::Internals(r).lastCounter, counter);
        }
    }
}

TEST(TimeStamp, StampIsCutToTheRoom) {
    Ruzerov r(nullptr);
    char dest[8] = "xxxxxxx";
    ls::core::Internals(r).OutputTimeStamp(1000, dest, 5);
    EXPECT_STREQ(dest, "00:0");
    ls::core::Internals(r).OutputTimeStamp(2000, dest, 0); // no room: nothing written, the clock still runs
    EXPECT_STREQ(dest, "00:0");
    EXPECT_EQ(ls::core::Internals(r).clockMillisecond, 2);
}
