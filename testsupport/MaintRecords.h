#pragma once
#include <cstdint>
#include <string>

#include "Records.h"

// Builders for the file messages, the maintenance requests and confirmations
// the recorder writes, and the records of the foreign trace device.
namespace ls::test {

// BaseInfo: 18 bytes, the time of day of a begin, end or X.31 message.
struct BaseInfo {
    uint32_t accessFlags = 0x438F;
    uint16_t year = 2026, month = 12, day = 15, hour = 7, minute = 30, second = 5;
};
Bytes BaseInfoBytes(const BaseInfo& b);

// ZOLM_INFO_BEGIN (totalLength 700), with the values the recorder writes
// unless changed.
struct BeginInfo {
    uint16_t versionOfVersion = 1;
    uint16_t format[4] = {1, 0, 4, 0};
    uint16_t program = 2;
    uint16_t programVersion[4] = {2, 1, 6, 1};
    uint16_t cip = 27;
    uint16_t controller = 1;
    Bytes calling; // the 25-byte field's leading octets
    Bytes called = {'m', 'o', 'n', 'i', 't', 'o', 'r'};
    BaseInfo base;
    std::string user = "monitor";
    std::string fileName = "/tmp/trace.cdm";
    Bytes ncpi; // the 256-byte field's leading octets
    uint16_t refNumber = 1;
};
Bytes BeginRecord(const BeginInfo& b);

// ZOLM_END_MSG (totalLength 52).
struct EndInfo {
    BaseInfo base;
    uint32_t ncci = 0, plci = 0, controller = 0;
    uint16_t hour = 8, minute = 15, second = 0; // the session time
    uint16_t refNumber = 0;
};
Bytes EndRecord(const EndInfo& e);

// ZOLM_SET_X31_PARAS (body of 39 bytes).
struct X31Info {
    BaseInfo base;
    uint8_t tei = 0, l2Modulo = 8, l2Window = 7;
    uint16_t channels[6] = {0, 0, 1, 2, 0, 0}; // LIC, HIC, LTC, HTC, LOC, HOC
    uint16_t l3Modulo = 8, l3Window = 2;
};
Bytes X31Record(const X31Info& x);

// A PRO_TRACE_DATA indication of the short form: a fixed part of 30 bytes
// with no lost count, the frame from offset 30.
Bytes ProTraceShortRecord(const ProTrace& p, const Bytes& frame);

// MAINT_AUTHENT request as the recorder writes it (fixedLength 178, one trace
// mask word); the password field holds `password` (the recorder leaves it
// empty in its files; other writers may not).
Bytes AuthentRequest(uint32_t accessFlags, uint16_t maxTraceDepth, const std::string& user, uint32_t traceFlags,
                     const std::string& password = "", uint16_t refNumber = 0);

// A record of the foreign trace device: header with command word 1, then the
// device record: type, its own length (the device record's size unless
// `ownLength` says otherwise), number, seven date/time octets, the two
// direction characters, then the content.
struct DeviceRecord {
    uint8_t type = 4;
    int ownLength = -1;
    uint16_t number = 1;
    uint8_t time[7] = {26, 12, 15, 7, 30, 5, 1};
    char dir1 = '>', dir2 = ' ';
    Bytes content; // from offset 13
};
Bytes ForeignRecord(const DeviceRecord& d);

} // namespace ls::test
