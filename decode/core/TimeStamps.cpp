#include <cstdio>

#include "BoundedText.h"
#include "FrontEnd.h"
#include "Ruzerov.h"

namespace ls::core {

// Advances the running clock to the trace counter (microseconds, wrapping
// after 2^32) and writes the stamp at `dest`.
void FrontEnd::OutputTimeStamp(uint32_t counter, char* dest, uint32_t room) {
    const bool first = lastCounter == 0 && clockMillisecond == 0 && clockMicrosecond == 0;
    uint32_t n;
    if (first && opt.AbsoluteTimeStamps == 1 && (clockHour || clockMinute || clockSecond)) {
        // The begin message set the clock: only the fraction of a second counts.
        n = counter % 1000000u;
    } else {
        n = first ? counter : counter - lastCounter;
        if (n >= 3600000000u) {
            ++clockHour;
            n -= 3600000000u;
        }
        clockMinute = uint16_t(clockMinute + n / 60000000u);
        n %= 60000000u;
        clockSecond = uint16_t(clockSecond + n / 1000000u);
        n %= 1000000u;
    }
    clockMillisecond = uint16_t(clockMillisecond + n / 1000u);
    clockMicrosecond = uint16_t(clockMicrosecond + n % 1000u);

    while (clockMicrosecond >= 1000) { clockMicrosecond -= 1000; ++clockMillisecond; }
    while (clockMillisecond >= 1000) { clockMillisecond -= 1000; ++clockSecond; }
    while (clockSecond >= 60) { clockSecond -= 60; ++clockMinute; }
    while (clockMinute >= 60) { clockMinute -= 60; ++clockHour; }
    lastCounter = counter;
    while (clockHour > 23) clockHour -= 24;

    if (!dest || room == 0) return;
    // "%02ld:%02ld:%02ld.%03ld", then ".%03ld" of the microseconds in format
    // 2, then a blank; written by hand, as every trace record has one.
    char stamp[48];
    char* p = ls::PutDecimal(stamp, clockHour, 2);
    *p++ = ':';
    p = ls::PutDecimal(p, clockMinute, 2);
    *p++ = ':';
    p = ls::PutDecimal(p, clockSecond, 2);
    *p++ = '.';
    p = ls::PutDecimal(p, clockMillisecond, 3);
    if (opt.TimeStampFormat == 2) {
        *p++ = '.';
        p = ls::PutDecimal(p, clockMicrosecond, 3);
    }
    *p++ = ' ';
    dest[0] = 0;
    ls::BoundedAppendN(dest, room, stamp, size_t(p - stamp));
}

} // namespace ls::core
