#include "CapiMessages.h"

namespace ls::test {

Bytes Words(std::initializer_list<uint16_t> words) {
    Bytes b;
    for (uint16_t w : words) PutU16(b, w);
    return b;
}

CapiMessage::CapiMessage(uint16_t command, uint16_t applId, uint16_t number, uint32_t cid) {
    Header(command, applId, number);
    PutU32(b_, cid);
}

CapiMessage CapiMessage::Capi11(uint16_t command, uint16_t applId, uint16_t number) {
    CapiMessage m;
    m.Header(command, applId, number);
    return m;
}

void CapiMessage::Header(uint16_t command, uint16_t applId, uint16_t number) {
    PutU16(b_, 0);
    PutU16(b_, applId);
    PutU16(b_, command);
    PutU16(b_, number);
}

CapiMessage& CapiMessage::Word(uint16_t w) { PutU16(b_, w); return *this; }
CapiMessage& CapiMessage::Dword(uint32_t d) { PutU32(b_, d); return *this; }
CapiMessage& CapiMessage::Octets(const Bytes& o) { PutBytes(b_, o); return *this; }
CapiMessage& CapiMessage::Empty() { PutU8(b_, 0); return *this; }
CapiMessage& CapiMessage::ClaimLength(uint16_t total) { claim_ = total; return *this; }

CapiMessage& CapiMessage::Struct(const Bytes& content) {
    if (content.size() < 255) {
        PutU8(b_, uint8_t(content.size()));
    } else {
        PutU8(b_, 0xFF);
        PutU16(b_, uint16_t(content.size()));
    }
    return Octets(content);
}

Bytes CapiMessage::Build() const {
    Bytes b = b_;
    SetU16(b, 0, claim_ >= 0 ? uint16_t(claim_) : uint16_t(b.size()));
    return b;
}

Bytes MessageBlock(const CapiMessage& m, uint16_t type, TraceBufferHeader h) {
    h.type = type;
    return TraceBuffer(h, m.Build());
}

std::vector<Bytes> PutMessage(const CapiMessage& m, uint16_t applId) {
    return {TraceBuffer(kPutMessageCall, Words({0x1403, applId, 0x0000, 0x2000})), MessageBlock(m, kPutMessage),
            TraceBuffer(kPutMessageReturn, Words({0}))};
}

std::vector<Bytes> GetMessage(const CapiMessage& m, uint16_t applId) {
    return {TraceBuffer(kGetMessageCall, Words({0x1404, applId})), MessageBlock(m, kGetMessage),
            TraceBuffer(kGetMessageReturn, Words({0, 0x0000, 0x2000}))};
}

std::vector<Bytes> CapiCallBlocks() {
    std::vector<Bytes> b;
    auto add = [&b](const std::vector<Bytes>& more) { b.insert(b.end(), more.begin(), more.end()); };
    b.push_back(TraceBuffer(kRegisterCall, Words({0x1401, 0, 0, 1024, 2, 7, 2048})));
    b.push_back(TraceBuffer(kRegisterReturn, Words({1, 0})));
    add(PutMessage(CapiMessage(0x8005, 1, 1, 1).Dword(0x1FF).Dword(0x10012).Dword(0).Empty().Empty()));
    add(GetMessage(CapiMessage(0x8105, 1, 1, 1).Word(0)));
    add(GetMessage(CapiMessage(0x8202, 1, 2, 0x101)
                       .Word(16)
                       .Struct({0x81, '1', '2'})
                       .Struct({0x81, '3', '4'})
                       .Empty()
                       .Empty()
                       .Struct({0x80, 0x90, 0xA3})
                       .Empty()
                       .Empty()
                       .Empty()
                       .Empty()));
    add(PutMessage(CapiMessage(0x8302, 1, 2, 0x101).Word(0).Empty().Empty().Empty().Empty().Empty()));
    add(GetMessage(CapiMessage(0x8203, 1, 3, 0x101).Empty().Empty().Empty()));
    add(GetMessage(CapiMessage(0x8282, 1, 4, 0x10101).Empty()));
    std::vector<Bytes> data = GetMessage(CapiMessage(0x8286, 1, 5, 0x10101).Dword(0x12340000).Word(3).Word(1).Word(0));
    data.insert(data.begin() + 2, TraceBuffer(kDataB3Ind, Bytes{'A', 'B', 'C'}));   // before the return
    add(data);
    add(PutMessage(CapiMessage(0x8386, 1, 5, 0x10101).Word(1)));
    add(GetMessage(CapiMessage(0x8284, 1, 6, 0x10101).Word(0).Empty()));
    add(GetMessage(CapiMessage(0x8204, 1, 7, 0x101).Word(0x3490)));
    add(PutMessage(CapiMessage(0x8304, 1, 7, 0x101)));
    b.push_back(TraceBuffer(kReleaseCall, Words({0x1402, 1})));
    b.push_back(TraceBuffer(kReleaseReturn, Words({0})));
    return b;
}

} // namespace ls::test
