/*
 * Builds CAPI messages octet by octet and wraps them into the trace blocks of whole calls. A
 * CapiMessage starts with its header, takes parameters by chained appends in wire order, and gets
 * its length when Build copies it out. PutMessage and GetMessage turn one message into a call,
 * message and return block, and the scenario functions string such triples together in the order
 * of a real call. Data blocks are slipped in between a message and its return. Nothing checks the
 * parameters against the command, so the caller must append them completely and in order.
 */
#include "CapiMessages.h"

#include <cstdio>

namespace ls::test {

Bytes Words(std::initializer_list<uint16_t> words) {
    Bytes b;
    for (uint16_t w : words) PutU16(b, w);
    return b;
}

// The address lands at offset 8, directly behind the header, so the first chained append writes
// the parameter after it.
CapiMessage::CapiMessage(uint16_t command, uint16_t applId, uint16_t number, uint32_t cid) {
    Header(command, applId, number);
    PutU32(b_, cid);
}

CapiMessage CapiMessage::Capi11(uint16_t command, uint16_t applId, uint16_t number) {
    CapiMessage m;
    m.Header(command, applId, number);
    return m;
}

// Must run on an empty buffer: the leading 0 is the place of the total length, which Build
// overwrites at offset 0.
void CapiMessage::Header(uint16_t command, uint16_t applId, uint16_t number) {
    PutU16(b_, 0);
    PutU16(b_, applId);
    PutU16(b_, command);
    PutU16(b_, number);
}

CapiMessage& CapiMessage::Word(uint16_t w) {
    PutU16(b_, w);
    return *this;
}
CapiMessage& CapiMessage::Dword(uint32_t d) {
    PutU32(b_, d);
    return *this;
}
CapiMessage& CapiMessage::Octets(const Bytes& o) {
    PutBytes(b_, o);
    return *this;
}
CapiMessage& CapiMessage::Empty() {
    PutU8(b_, 0);
    return *this;
}
// The value is kept aside and used by Build, so it may be set before or after other appends
// without changing the octets that follow.
CapiMessage& CapiMessage::ClaimLength(uint16_t total) {
    claim_ = total;
    return *this;
}

// Contents of 254 octets take 1 + 254 octets; 255 octets already need the long form, 3 + 255,
// because a first octet of 0xFF announces the 16-bit length. Contents must stay within 65535
// octets to fit that length.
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
    // Patching a copy leaves the message open: it can be extended and built again with a new
    // length.
    Bytes b = b_;
    // The claim is an int with -1 for unset, so that even a claimed length of 0 is honoured.
    SetU16(b, 0, claim_ >= 0 ? uint16_t(claim_) : uint16_t(b.size()));
    return b;
}

// The type argument replaces whatever type the passed header holds; its other fields are kept.
Bytes MessageBlock(const CapiMessage& m, uint16_t type, TraceBufferHeader h) {
    h.type = type;
    return TraceBuffer(h, m.Build());
}

// applId goes into the register words alone. The message keeps the ApplID it was constructed with,
// so the two must be given alike for a consistent call. Callers rely on the order: the message is
// at index 1 and the return at index 2.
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
    // Takes the blocks by reference to one vector, so both iterators belong to the same object.
    auto add = [&b](const std::vector<Bytes>& more) { b.insert(b.end(), more.begin(), more.end()); };
    b.push_back(TraceBuffer(kRegisterCall, Words({0x1401, 0, 0, 1024, 2, 7, 2048})));
    b.push_back(TraceBuffer(kRegisterReturn, Words({1, 0})));
    // A LISTEN_REQ goes to controller 1. Later messages use PLCI 0x101, and those of the B3
    // connection NCCI 0x10101, which holds the PLCI in its low word.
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
    // The response repeats number 2 of the indication it answers; the other responses here pair up
    // with their indications in the same way.
    add(PutMessage(CapiMessage(0x8302, 1, 2, 0x101).Word(0).Empty().Empty().Empty().Empty().Empty()));
    add(GetMessage(CapiMessage(0x8203, 1, 3, 0x101).Empty().Empty().Empty()));
    add(GetMessage(CapiMessage(0x8282, 1, 4, 0x10101).Empty()));
    // The length word 3 has to match the three octets of the data block inserted below. The
    // following word 1 is the data handle, which the DATA_B3_RESP returns.
    std::vector<Bytes> data = GetMessage(CapiMessage(0x8286, 1, 5, 0x10101).Dword(0x12340000).Word(3).Word(1).Word(0));
    data.insert(data.begin() + 2, TraceBuffer(kDataB3Ind, Bytes{'A', 'B', 'C'})); // before the return
    add(data);
    add(PutMessage(CapiMessage(0x8386, 1, 5, 0x10101).Word(1)));
    add(GetMessage(CapiMessage(0x8284, 1, 6, 0x10101).Word(0).Empty()));
    add(GetMessage(CapiMessage(0x8204, 1, 7, 0x101).Word(0x3490)));
    add(PutMessage(CapiMessage(0x8304, 1, 7, 0x101)));
    b.push_back(TraceBuffer(kReleaseCall, Words({0x1402, 1})));
    b.push_back(TraceBuffer(kReleaseReturn, Words({0})));
    return b;
}

std::string L(const std::string& label, const std::string& value) {
    // substr shortens a long label and resize pads a short one, so the value starts at column 6 +
    // 14 + 2 = 22 in both cases. OctetList indents its further lines by the same 22.
    std::string l = label.substr(0, 14);
    l.resize(14, ' ');
    return "      " + l + ": " + value;
}

std::string OctetList(const Bytes& octets) {
    std::string s;
    char h[8];
    for (size_t i = 0; i < octets.size(); ++i) {
        // Breaks before octets 14, 28 and so on, not after them: 14 octets stay on one line
        // without a trailing newline, and the 15th opens a second one. Each octet keeps its
        // trailing blank, also at a line's end.
        if (i && i % 14 == 0) s += "\n" + std::string(22, ' ');
        snprintf(h, sizeof h, "%02XH ", octets[i]);
        s += h;
    }
    return s;
}

// Writes a single length octet with no long form, unlike CapiMessage::Struct, so a part may have
// at most 254 octets. An empty part still leaves its 0 octet, which keeps the later parts in
// position: {{}, {3, 1}} becomes 00 02 03 01.
Bytes StructList(std::initializer_list<Bytes> structs) {
    Bytes b;
    for (const Bytes& s : structs) {
        PutU8(b, uint8_t(s.size()));
        PutBytes(b, s);
    }
    return b;
}

Bytes Dwords(std::initializer_list<uint32_t> values) {
    Bytes b;
    for (uint32_t v : values) PutU32(b, v);
    return b;
}

namespace {

const Bytes kCalled = {0x80, '4', '5', '6'};
const Bytes kCalling = {0x01, 0x81, '1', '2', '3'};
const Bytes kCalledSub = {0x80, 0x50, '7'};
const Bytes kCallingSub = {0x80, 0x50, '1', '2'};
const Bytes kBc = {0x80, 0x90, 0xA3};
const Bytes kLlc = {0x88, 0x90};
const Bytes kHlc = {0x91, 0x81};

Bytes BConnectInfo() {
    // 8 octets of values, an empty part (1) and seven 32-bit values with their length (29) make 38
    // octets. As the first part of the outer list it gets a length octet of its own.
    const Bytes bcip = Concat({Dwords({5, 3}), StructList({{}, Dwords({1000, 2000, 500, 600, 10, 20, 1})})});
    return StructList({bcip,
                       {0x80, 0x80},
                       {0x84, 0x10},
                       {0x10, 0x80},
                       {0x81},
                       {0x81, 0x01},
                       {0x00, 0x10},
                       {0x01, 0x01},
                       {0x21, '1'}});
}

Bytes BActivate() { return StructList({{0x80, 0x80}, {0x81, 0x01}, {0x00, 0x10}, kBc, kHlc}); }

} // namespace

CapiMessage FullConnectInd(bool broadband) {
    CapiMessage m(0x8202, 1, 2, 0x101);
    m.Word(16)
        .Struct(kCalled)
        .Struct(kCalling)
        .Struct(kCalledSub)
        .Struct(kCallingSub)
        .Struct(kBc)
        .Struct(kLlc)
        .Struct(kHlc)
        .Struct(StructList({{4, 0, 1, 0x89}, {'1', '2'}, {}, {}, {1, 0}}))
        .Struct({0x81, '0', '3', '0'});
    // Parameters can only be appended, so the broadband one has to come last, behind the second
    // calling number.
    if (broadband) m.Struct(BConnectInfo());
    return m;
}

std::vector<Bytes> CapiFullCallBlocks(bool broadband) {
    const bool bb = broadband;
    std::vector<Bytes> b;
    auto put = [&b](const CapiMessage& m) {
        // The result is held in a local because begin and end must come from the same vector; two
        // calls would give iterators of two different ones.
        const auto x = PutMessage(m);
        b.insert(b.end(), x.begin(), x.end());
    };
    auto get = [&b](const CapiMessage& m) {
        const auto x = GetMessage(m);
        b.insert(b.end(), x.begin(), x.end());
    };
    const Bytes userUser = {0x04, 'h', 'i'};
    // The inner lengths are written by hand: 0x06 counts the six octets after it and 0x03 the last
    // three. Changing the contents means changing both.
    const Bytes facility = {0x1C, 0x06, 0x91, 0xA1, 0x03, 0x02, 0x01, 0x01};
    // Three protocol words, then the configurations of B1, B2 and B3 and the global one: 6 + 1 + 5
    // + 1 + 3 = 16 octets.
    const Bytes bProtocol = Concat({Words({0, 0, 0}), StructList({{}, {3, 1, 8, 7}, {}, {0, 0}})});

    b.push_back(TraceBuffer(kRegisterCall, Words({0x1401, 0, 0, 1024, 2, 7, 2048})));
    b.push_back(TraceBuffer(kRegisterReturn, Words({1, 0})));
    // Kept as a named object so that the broadband parameter can still be appended; the length is
    // computed when put builds it.
    CapiMessage listen(0x8005, 1, 1, 1);
    listen.Dword(0x1FF).Dword(0x10012).Dword(0).Struct({0x81, '0', '3', '0'}).Struct({0x80, 0x50, '9'});
    if (bb) listen.Struct(Dwords({0x24, 0x02}));
    put(listen);
    CapiMessage listenConf(0x8105, 1, 1, 1);
    listenConf.Word(0);
    if (bb) listenConf.Struct(Dwords({0x24, 0x02}));
    get(listenConf);
    get(FullConnectInd(bb));
    CapiMessage alert(0x8001, 1, 2, 0x101);
    alert.Struct(StructList({{0, 0}, {}, userUser, facility, {}}));
    if (bb) alert.Struct(StructList({kBc, kHlc}));
    put(alert);
    get(CapiMessage(0x8101, 1, 2, 0x101).Word(0));
    CapiMessage resp(0x8302, 1, 2, 0x101);
    resp.Word(0)
        .Struct(bProtocol)
        .Struct({0x01, 0x81, '9'})
        .Struct({0xA0, '5'})
        .Struct(kLlc)
        .Struct(StructList({{0, 0}, {}, {}, {}, {0, 0}}));
    if (bb) resp.Struct(BActivate());
    put(resp);
    CapiMessage active(0x8203, 1, 3, 0x101);
    // Repeats the connected number, subaddress and LLC given in the CONNECT_RESP above.
    active.Struct({0x01, 0x81, '9'}).Struct({0xA0, '5'}).Struct(kLlc);
    if (bb) active.Struct(BActivate());
    get(active);
    put(CapiMessage(0x8303, 1, 3, 0x101));
    get(CapiMessage(0x8282, 1, 4, 0x10101).Struct({1, 2, 3}));
    put(CapiMessage(0x8382, 1, 4, 0x10101).Word(0).Empty());
    get(CapiMessage(0x8283, 1, 5, 0x10101).Empty());
    put(CapiMessage(0x8383, 1, 5, 0x10101));
    get(CapiMessage(0x8208, 1, 6, 0x101).Word(0x4000).Struct(Dwords({500})));
    put(CapiMessage(0x8308, 1, 6, 0x101));
    get(CapiMessage(0x8208, 1, 7, 0x101).Word(0x0028).Struct({'H', 'e', 'l', 'l', 'o'}));
    put(CapiMessage(0x8308, 1, 7, 0x101));
    std::vector<Bytes> in = GetMessage(CapiMessage(0x8286, 1, 8, 0x10101).Dword(0x12340000).Word(3).Word(1).Word(4));
    in.insert(in.begin() + 2, TraceBuffer(kDataB3Ind, Bytes{'A', 'B', 'C'}));
    b.insert(b.end(), in.begin(), in.end());
    put(CapiMessage(0x8386, 1, 8, 0x10101).Word(1));
    // Length 2 matches the two octets of the data block and handle 2 comes back in the
    // confirmation. The two values after the flags form the 64-bit data pointer, whose low half
    // repeats the 32-bit one.
    std::vector<Bytes> out = PutMessage(
        CapiMessage(0x8086, 1, 9, 0x10101).Dword(0x12350000).Word(2).Word(2).Word(1).Dword(0x12350000).Dword(0));
    out.insert(out.begin() + 2, TraceBuffer(kDataB3Req, Bytes{'h', 'i'}));
    b.insert(b.end(), out.begin(), out.end());
    get(CapiMessage(0x8186, 1, 9, 0x10101).Word(2).Word(0));
    put(CapiMessage(0x8041, 1, 10, 0x101)
            .Struct(Concat({Words({7, 7, 7}), StructList({Words({33600, 8, 0, 0, 0x0056, 1}), {0x03}, {}, {1, 0}})})));
    get(CapiMessage(0x8141, 1, 10, 0x101).Word(0));
    put(CapiMessage(0x8008, 1, 11, 0x101).Struct(kCalled).Struct(StructList({{}, {'3'}, {}, {}, {1, 0}})));
    get(CapiMessage(0x8108, 1, 11, 0x101).Word(0));
    put(CapiMessage(0x8084, 1, 12, 0x10101).Empty());
    get(CapiMessage(0x8184, 1, 12, 0x10101).Word(0));
    get(CapiMessage(0x8284, 1, 13, 0x10101).Word(0x3301).Empty());
    put(CapiMessage(0x8384, 1, 13, 0x10101));
    put(CapiMessage(0x8004, 1, 14, 0x101).Struct(StructList({{}, {}, userUser, facility, {}})));
    get(CapiMessage(0x8104, 1, 14, 0x101).Word(0));
    get(CapiMessage(0x8204, 1, 15, 0x101).Word(0x3490));
    put(CapiMessage(0x8304, 1, 15, 0x101));
    // Addressed to controller 1, as this outgoing call has no PLCI yet; its confirmation brings
    // the new one, 0x201. The B protocol stands between the subaddresses and the BC here, so the
    // order differs from FullConnectInd.
    CapiMessage req(0x8002, 1, 16, 1);
    req.Word(16)
        .Struct(kCalled)
        .Struct(kCalling)
        .Struct(kCalledSub)
        .Struct(kCallingSub)
        .Struct(bProtocol)
        .Struct(kBc)
        .Struct(kLlc)
        .Struct(kHlc)
        .Struct(StructList({{0, 0}, {'1'}, userUser, facility, {0, 0}}));
    if (bb) req.Struct(BConnectInfo());
    put(req);
    get(CapiMessage(0x8102, 1, 16, 0x201).Word(0));
    b.push_back(TraceBuffer(kReleaseCall, Words({0x1402, 1})));
    b.push_back(TraceBuffer(kReleaseReturn, Words({0})));
    return b;
}

std::vector<Bytes> Capi11CallBlocks() {
    std::vector<Bytes> b;
    // PUT_MESSAGE and GET_MESSAGE of the CAPI 1.1 interface: AX 0x0300 and 0x0400.
    auto call = [&b](const Bytes& m, bool put, const Bytes& data = {}) {
        // Order matters: call, message, data if there is some, return. An empty data argument
        // produces no data block.
        b.push_back(TraceBuffer(put ? kPutMessageCall : kGetMessageCall,
                                put ? Words({0x0300, 1, 0, 0x2000}) : Words({0x0400, 1})));
        b.push_back(TraceBuffer(put ? kPutMessage : kGetMessage, m));
        if (!data.empty()) b.push_back(TraceBuffer(put ? kDataB3Req : kDataB3Ind, data));
        b.push_back(TraceBuffer(put ? kPutMessageReturn : kGetMessageReturn, put ? Words({0}) : Words({0, 0, 0x2000})));
    };
    auto put = [&call](const CapiMessage& m, const Bytes& data = {}) { call(m.Build(), true, data); };
    auto get = [&call](const CapiMessage& m, const Bytes& data = {}) { call(m.Build(), false, data); };
    // A CAPI 1.1 message gets no address from its builder, so each one below appends its PLCI or
    // NCCI itself, as a 16-bit word.
    auto msg = [](uint16_t word, uint16_t number) { return CapiMessage::Capi11(word, 1, number); };
    // CONNECT_B3_IND carries both, the NCCI first, and so ties the two together; the B3 messages
    // after it name the NCCI alone.
    const uint16_t plci = 0x0101, ncci = 0x0201;

    b.push_back(TraceBuffer(kRegisterCall, Words({0x0100, 0, 0, 1024, 2, 7, 2048})));
    b.push_back(TraceBuffer(kRegisterReturn, Words({1, 0})));
    put(msg(0x0005, 1).Octets({1, 0, 0, 0}).Dword(0x3F).Word(0x03FF).Word(0x0002));
    get(msg(0x0105, 1).Octets({1, 0}).Word(0));
    get(msg(0x0202, 2).Word(plci).Octets({1, 0x01, 0x00, '3', 0}).Struct({'1', '2', '3'}));
    put(msg(0x0302, 2).Word(plci).Octets({0}));
    get(msg(0x0203, 3).Word(plci).Octets({0}).Struct({'4', '5', '6'}));
    put(msg(0x0303, 3).Word(plci));
    put(msg(0x0040, 4).Word(plci).Octets({1}).Empty());
    get(msg(0x0140, 4).Word(plci).Word(0));
    put(msg(0x0080, 5).Word(plci).Octets({4}).Empty());
    get(msg(0x0180, 5).Word(plci).Word(0));
    put(msg(0x0081, 6).Word(plci));
    get(msg(0x0181, 6).Word(plci).Word(0));
    get(msg(0x0282, 7).Word(ncci).Word(plci).Octets({0}).Empty());
    put(msg(0x0382, 7).Word(ncci).Octets({0}).Empty());
    get(msg(0x0283, 8).Word(ncci).Octets({0}).Empty());
    put(msg(0x0383, 8).Word(ncci));
    get(msg(0x0286, 9).Word(ncci).Word(3).Dword(0x12340000).Octets({1, 0}).Word(0), {'A', 'B', 'C'});
    put(msg(0x0386, 9).Word(ncci).Octets({1}));
    // The length 2 comes before the data pointer here, the reverse of the CAPI 2.0 layout, and
    // must match the octets of "OK".
    put(msg(0x0086, 10).Word(ncci).Word(2).Dword(0x12340010).Octets({2, 0}).Word(0), {'O', 'K'});
    get(msg(0x0186, 10).Word(ncci).Octets({2, 0}).Word(0));
    get(msg(0x0207, 11).Word(plci).Word(0x0008).Octets({0}).Struct({0x80, 0x90}));
    put(msg(0x0307, 11).Word(plci));
    put(msg(0x0006, 12).Word(plci));
    get(msg(0x0106, 12).Word(plci).Octets({1, 1}).Word(0).Octets({1, 1, 0, '3'}).Struct({'1', '2', '3'}));
    put(msg(0x0084, 13).Word(ncci).Octets({0}).Empty());
    get(msg(0x0184, 13).Word(ncci).Word(0));
    get(msg(0x0284, 14).Word(ncci).Word(0).Octets({0}).Empty());
    put(msg(0x0384, 14).Word(ncci));
    put(msg(0x0004, 15).Word(plci).Octets({0}));
    get(msg(0x0104, 15).Word(plci).Word(0));
    get(msg(0x0204, 16).Word(plci).Word(0x3490));
    put(msg(0x0304, 16).Word(plci));
    b.push_back(TraceBuffer(kReleaseCall, Words({0x0200, 1})));
    b.push_back(TraceBuffer(kReleaseReturn, Words({0})));
    return b;
}

std::vector<Bytes> CapiManufacturerBlocks() {
    std::vector<Bytes> b;
    auto add = [&b](const std::vector<Bytes>& more) { b.insert(b.end(), more.begin(), more.end()); };
    const uint32_t own = 0x0051444C;
    // The struct's first word mirrors the outer subcommand (0x80F0 within 0x80FF, 0x81F0 within
    // 0x81FF), and its second word is the same in a message and its answer: 1 for this pair, 2 for
    // the next.
    add(PutMessage(CapiMessage(0x80FF, 1, 1, 1).Dword(own).Struct(Words({0x80F0, 1, 1, 16, 32}))));
    add(GetMessage(CapiMessage(0x81FF, 1, 1, 1)
                       .Dword(own)
                       .Struct(Concat({Words({0x81F0, 1, 0}), StructList({{0x11, 0x22, 0x33}})}))));
    add(GetMessage(CapiMessage(0x82FF, 1, 2, 1).Dword(own).Struct(Words({0x82F3, 2, 0}))));
    add(PutMessage(CapiMessage(0x83FF, 1, 2, 1).Dword(own).Struct(Words({0x83F3, 2}))));
    add(PutMessage(CapiMessage(0x80FF, 1, 3, 1).Dword(0x214D5641).Struct({0x01, 0x02})));
    return b;
}

} // namespace ls::test
