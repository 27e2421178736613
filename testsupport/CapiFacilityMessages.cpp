// Facility messages and the two calls that use them, for tests, benchmarks
// and the fuzz corpus.
#include "CapiFacilityMessages.h"

namespace ls::test {

// The confirmation alone has a word in front of the selector, its result, here 0 for success. The
// other three kinds start with the selector, so one builder serves them all.
CapiMessage Facility(uint16_t command, uint16_t selector, const Bytes& parameter, uint16_t number, uint32_t cid) {
    CapiMessage m(command, 1, number, cid);
    if (command == kFacilityConf) m.Word(0);
    m.Word(selector).Struct(parameter);
    return m;
}

// The parameter of selector 3: the function word, then the content as a single list entry, which
// is passed on even when the content is empty.
Bytes Supplementary(uint16_t function, const Bytes& content) {
    return Concat({Words({function}), StructList({content})});
}

// Builds one trace in time order: registration, a first call, facility exchanges on it and on the
// controller, a second call in between, both calls cleared, release. The order matters, since
// hold, conference and interconnection refer to calls that must already be up.
std::vector<Bytes> CapiFacilityCallBlocks() {
    constexpr uint32_t kController = 1, kFirst = 0x101, kSecond = 0x201;
    std::vector<Bytes> b;
    // Shared by reference with the lambdas below. A request and its confirmation carry the same
    // number, as do an indication and its response. The facility lambda leaves it alone, so the
    // code advances it after each exchange; call and clear advance it themselves, by two. The
    // first call thus uses 1 and 2, and the first facility request gets 3.
    uint16_t number = 1;
    auto add = [&b](const std::vector<Bytes>& blocks) { b.insert(b.end(), blocks.begin(), blocks.end()); };
    // Requests and responses go out, confirmations and indications come in.
    auto facility = [&](uint16_t command, uint32_t cid, uint16_t selector, const Bytes& parameter) {
        const CapiMessage m = Facility(command, selector, parameter, number, cid);
        add(command == kFacilityReq || command == kFacilityResp ? PutMessage(m) : GetMessage(m));
    };
    auto call = [&](uint32_t plci) {
        // The request is addressed to the controller because the call has no identifier yet; the
        // confirmation brings the PLCI, and the later messages use it.
        CapiMessage req(0x8002, 1, number, kController);
        req.Word(1);
        // Parameters are found by position, so the nine unused structures are written as empty
        // ones rather than left out.
        for (int i = 0; i < 9; ++i) req.Empty();
        add(PutMessage(req));
        add(GetMessage(CapiMessage(0x8102, 1, number, plci).Word(0)));
        ++number;
        add(GetMessage(CapiMessage(0x8203, 1, number, plci).Empty().Empty().Empty()));
        add(PutMessage(CapiMessage(0x8303, 1, number, plci)));
        ++number;
    };
    auto clear = [&](uint32_t plci) {
        add(PutMessage(CapiMessage(0x8004, 1, number, plci).Empty()));
        add(GetMessage(CapiMessage(0x8104, 1, number, plci).Word(0)));
        ++number;
        add(GetMessage(CapiMessage(0x8204, 1, number, plci).Word(0x3490)));
        add(PutMessage(CapiMessage(0x8304, 1, number, plci)));
        ++number;
    };
    // Used in both the activation request and the later 0x8006 indication, so that the two
    // describe the same forwarding.
    const Bytes servedUser = {0, 0x81, '1', '2', '3'}, forwardedTo = {1, 0x81, '4', '5', '6'};
    const Bytes subaddress = {0x80, 0x50, '7'};

    b.push_back(TraceBuffer(kRegisterCall, Words({0x1401, 0, 0, 1024, 2, 7, 2048})));
    b.push_back(TraceBuffer(kRegisterReturn, Words({1, 0})));
    call(kFirst);
    // Notifications of hold/retrieve, three-party conferences and call forwarding.
    facility(kFacilityReq, kController, 3, Supplementary(1, Dwords({0x19})));
    facility(kFacilityConf, kController, 3, Supplementary(1, Words({0})));
    ++number;
    // DTMF digits sent, the echo canceller enabled.
    facility(kFacilityReq, kFirst, 1, Concat({Words({3, 80, 80}), StructList({{'1', '2', '3'}})}));
    facility(kFacilityConf, kFirst, 1, Words({0}));
    ++number;
    facility(kFacilityReq, kFirst, 8, Concat({Words({1}), StructList({Words({0x0004, 64, 0})})}));
    // Here the confirmation repeats the function word 1 ahead of its result, whereas the DTMF one
    // above holds the result word alone.
    facility(kFacilityConf, kFirst, 8, Concat({Words({1}), StructList({Words({0})})}));
    ++number;
    // Hold, then a second call.
    facility(kFacilityReq, kFirst, 3, Supplementary(2, {}));
    facility(kFacilityConf, kFirst, 3, Supplementary(2, Words({0})));
    ++number;
    // The confirmation only accepts the request; the outcome follows in an indication with a
    // number of its own.
    facility(kFacilityInd, kFirst, 3, Supplementary(2, Words({0})));
    facility(kFacilityResp, kFirst, 3, Supplementary(2, {}));
    ++number;
    call(kSecond);
    // Three-party conference begun and ended, the first call retrieved.
    facility(kFacilityReq, kFirst, 3, Supplementary(7, Dwords({kSecond})));
    facility(kFacilityConf, kFirst, 3, Supplementary(7, Words({0})));
    ++number;
    facility(kFacilityInd, kFirst, 3, Supplementary(7, Words({0})));
    facility(kFacilityResp, kFirst, 3, Supplementary(7, {}));
    ++number;
    facility(kFacilityReq, kFirst, 3, Supplementary(8, Dwords({kSecond})));
    // No confirmation is built for this request, so the indication shares its number. The
    // retrieval below does the same.
    facility(kFacilityInd, kFirst, 3, Supplementary(8, Words({0})));
    ++number;
    facility(kFacilityReq, kFirst, 3, Supplementary(3, {}));
    facility(kFacilityInd, kFirst, 3, Supplementary(3, Words({0})));
    ++number;
    // The two lines interconnected and apart again.
    facility(
        kFacilityReq, kFirst, 5,
        Concat({Words({1}), StructList({Concat({Dwords({0}), StructList({StructList({Dwords({kSecond, 3})})})})})}));
    // The first word 0 is the result of the whole request; the entry inside the list then pairs
    // the other call with a result word of its own.
    facility(
        kFacilityConf, kFirst, 5,
        Concat({Words({1}), StructList({Concat(
                                {Words({0}), StructList({StructList({Concat({Dwords({kSecond}), Words({0})})})})})})}));
    ++number;
    facility(kFacilityInd, kFirst, 5, Concat({Words({1}), StructList({Dwords({kSecond})})}));
    facility(kFacilityResp, kFirst, 5, Words({1}));
    ++number;
    // Unlike function 1, this request has no leading dword, and its entry names the other call
    // without a second dword.
    facility(kFacilityReq, kFirst, 5,
             Concat({Words({2}), StructList({StructList({StructList({Dwords({kSecond})})})})}));
    facility(
        kFacilityConf, kFirst, 5,
        Concat({Words({2}), StructList({Concat(
                                {Words({0}), StructList({StructList({Concat({Dwords({kSecond}), Words({0})})})})})})}));
    ++number;
    facility(kFacilityInd, kFirst, 5, Concat({Words({2}), StructList({Concat({Dwords({kSecond}), Words({0})})})}));
    ++number;
    // Unconditional call forwarding activated for all services.
    facility(kFacilityReq, kController, 3,
             Supplementary(9, Concat({Dwords({1}), Words({0, 0}), StructList({servedUser, forwardedTo, subaddress})})));
    facility(kFacilityConf, kController, 3, Supplementary(9, Words({0})));
    ++number;
    // The dword 1 is the one the request began with, which ties this outcome to it.
    facility(kFacilityInd, kController, 3, Supplementary(9, Concat({Words({0}), Dwords({1})})));
    ++number;
    // This indication answers no request of its own function; it is one of the notifications asked
    // for at the start.
    facility(kFacilityInd, kController, 3,
             Supplementary(0x8006, Concat({Words({0, 0}), StructList({servedUser, forwardedTo, subaddress})})));
    ++number;
    // Both calls are cleared before the release, the second one first.
    clear(kSecond);
    clear(kFirst);
    b.push_back(TraceBuffer(kReleaseCall, Words({0x1402, 1})));
    b.push_back(TraceBuffer(kReleaseReturn, Words({0})));
    return b;
}

} // namespace ls::test
