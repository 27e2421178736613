#pragma once
// Builders for CAPI trace records (TRACE_BUFFER) and the CAPI messages they
// carry, for tests and benchmarks.
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace ls::test {

using Bytes = std::vector<uint8_t>;

inline void PutWord(Bytes& b, uint16_t w) {
    b.push_back(uint8_t(w));
    b.push_back(uint8_t(w >> 8));
}
inline void PutDword(Bytes& b, uint32_t d) {
    PutWord(b, uint16_t(d));
    PutWord(b, uint16_t(d >> 16));
}

// The record header's time and nesting fields.
struct TraceStamp {
    uint32_t ticks = 0;
    uint16_t timer = 0xFFFF;
    uint16_t entryLevel = 1;
    uint16_t signalLevel = 0;
    uint16_t reentry = 0;
};

// Record types.
enum TraceType : uint16_t {
    kRegisterCall = 1, kRegisterReturn, kReleaseCall, kReleaseReturn, kPutMessageCall, kPutMessageReturn,
    kGetMessageCall, kGetMessageReturn, kSetSignalCall, kSetSignalReturn, kPutMessage, kGetMessage,
    kDataB3Req, kDataB3Ind, kOtherCall, kRegisterPost, kSignalPre, kSignalPost,
};

// A TRACE_BUFFER of `type` holding `data`; its data length field says
// `dataLength` when given, else the data's size.
inline Bytes TraceBuffer(uint16_t type, const Bytes& data, TraceStamp s = {}, int dataLength = -1) {
    Bytes b;
    PutWord(b, type);
    PutWord(b, uint16_t(dataLength >= 0 ? dataLength : int(data.size())));
    PutDword(b, s.ticks);
    PutWord(b, s.timer);
    PutWord(b, s.entryLevel);
    PutWord(b, s.signalLevel);
    PutWord(b, s.reentry);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

inline Bytes Words(std::initializer_list<uint16_t> words) {
    Bytes b;
    for (uint16_t w : words) PutWord(b, w);
    return b;
}

// A CAPI message: header, then what the calls append. A CAPI 2.0 message
// starts its fixed part with the Controller/PLCI/NCCI address.
class CapiMessage {
public:
    CapiMessage(uint16_t command, uint16_t applId = 1, uint16_t number = 2, uint32_t cid = 1) {
        Header(command, applId, number);
        PutDword(b_, cid);
    }
    static CapiMessage Capi11(uint16_t command, uint16_t applId = 1, uint16_t number = 2) {
        CapiMessage m;
        m.Header(command, applId, number);
        return m;
    }
    CapiMessage& Word(uint16_t w) { PutWord(b_, w); return *this; }
    CapiMessage& Dword(uint32_t d) { PutDword(b_, d); return *this; }
    CapiMessage& Octets(const Bytes& o) { b_.insert(b_.end(), o.begin(), o.end()); return *this; }
    // A structure: one length octet up to 254, else 0xFF and a 16-bit length.
    CapiMessage& Struct(const Bytes& content) {
        if (content.size() < 255) {
            b_.push_back(uint8_t(content.size()));
        } else {
            b_.push_back(0xFF);
            PutWord(b_, uint16_t(content.size()));
        }
        return Octets(content);
    }
    CapiMessage& Empty() { b_.push_back(0); return *this; }
    // A total length field that says something else than the size.
    CapiMessage& ClaimLength(uint16_t total) { claim_ = total; return *this; }

    Bytes Build() const {
        Bytes b = b_;
        const uint16_t total = claim_ >= 0 ? uint16_t(claim_) : uint16_t(b.size());
        b[0] = uint8_t(total);
        b[1] = uint8_t(total >> 8);
        return b;
    }

private:
    CapiMessage() = default;
    void Header(uint16_t command, uint16_t applId, uint16_t number) {
        PutWord(b_, 0);
        PutWord(b_, applId);
        PutWord(b_, command);
        PutWord(b_, number);
    }
    Bytes b_;
    int claim_ = -1;
};

// A message record (type 11 for PUT_MESSAGE, 12 for GET_MESSAGE).
inline Bytes MessageRecord(const CapiMessage& m, uint16_t type = kPutMessage, TraceStamp s = {}) {
    return TraceBuffer(type, m.Build(), s);
}

} // namespace ls::test
