// The running clock of the trace counters and the time stamps written from it.
#include <cstdio>

#include "BoundedText.h"
#include "FrontEnd.h"
#include "Ruzerov.h"

namespace ls::core {

void FrontEnd::OutputTimeStamp(uint32_t counter, char* dest, uint32_t room) {
    char stamp[kTimeStampSize];
    const size_t n = FormatTimeStamp(counter, stamp);
    if (!dest || room == 0) return;
    dest[0] = 0;
    ls::AppendAt(dest, room, 0, stamp, n);
}

// Advances the running clock to the trace counter (microseconds, wrapping
// after 2^32) and writes the stamp.
size_t FrontEnd::FormatTimeStamp(uint32_t counter, char* stamp) {
    const bool first = lastCounter == 0 && clockMillisecond == 0 && clockMicrosecond == 0;
    uint32_t n;
    if (first && opt.AbsoluteTimeStamps == 1 && (clockHour || clockMinute || clockSecond)) {
        // The begin message set the clock: only the fraction of a second counts.
        n = counter % 1000000u;
    } else {
        n = first ? counter : counter - lastCounter;
        // Records mostly follow within a second.
        if (n >= 1000000u) {
            if (n >= 3600000000u) {
                ++clockHour;
                n -= 3600000000u;
            }
            clockMinute = uint16_t(clockMinute + n / 60000000u);
            n %= 60000000u;
            clockSecond = uint16_t(clockSecond + n / 1000000u);
            n %= 1000000u;
        }
    }
    clockMillisecond = uint16_t(clockMillisecond + n / 1000u);
    clockMicrosecond = uint16_t(clockMicrosecond + n % 1000u);

    while (clockMicrosecond >= 1000) {
        clockMicrosecond -= 1000;
        ++clockMillisecond;
    }
    while (clockMillisecond >= 1000) {
        clockMillisecond -= 1000;
        ++clockSecond;
    }
    while (clockSecond >= 60) {
        clockSecond -= 60;
        ++clockMinute;
    }
    while (clockMinute >= 60) {
        clockMinute -= 60;
        ++clockHour;
    }
    lastCounter = counter;
    while (clockHour > 23) clockHour -= 24;

    // "%02ld:%02ld:%02ld.%03ld", then ".%03ld" of the microseconds in format
    // 2, then a blank; written by hand, as every trace record has one. The
    // clock keeps every field in range (hours below 24, milliseconds below
    // 1000, ...), so each has its two or three digits.
    auto two = [](char* p, unsigned v) {
        __builtin_memcpy(p, ls::kDigitPairs + 2 * v, 2);
        return p + 2;
    };
    auto three = [&](char* p, unsigned v) {
        *p = char('0' + v / 100);
        return two(p + 1, v % 100);
    };
    char* p = two(stamp, clockHour);
    *p++ = ':';
    p = two(p, clockMinute);
    *p++ = ':';
    p = two(p, clockSecond);
    *p++ = '.';
    p = three(p, clockMillisecond);
    if (opt.TimeStampFormat == 2) {
        *p++ = '.';
        p = three(p, clockMicrosecond);
    }
    *p++ = ' ';
    return size_t(p - stamp);
}

} // namespace ls::core
