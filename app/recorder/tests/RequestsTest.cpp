#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "CapiMessages.h"
#include "MaintRecords.h"
#include "SessionFixture.h"

using namespace ls::recorder;
using enum TraceSession::ConnectionType;
using namespace ls::test;

namespace {

Bytes U32s(std::initializer_list<uint32_t> values) {
    Bytes b;
    for (uint32_t v : values) PutU32(b, v);
    return b;
}

struct Layout {
    const char* name;
    std::function<void(TraceSession&)> send;
    Bytes expected; // the record with refNumber 1
};

} // namespace

// Every request as the trace file holds it and as the sources get it.
TEST(Requests, EveryLayoutByteForByte) {
    const uint8_t data[3] = {0xA1, 0xA2, 0xA3};
    const Layout layouts[] = {
        {"MAINT_AUTHENT", [](TraceSession& s) { s.SendTraceMask(0x438F); },
         AuthentRequest(0x438F, 128, "monitor", 0x40000 | 0x10000 | 4 | 8, "", 1)},
        {"MAINT_AUTHENT stop", [](TraceSession& s) { s.SendTraceMask(0); },
         AuthentRequest(0, 128, "monitor", 0, "", 1)},
        {"MAINT_RESPONDER_INFO", [](TraceSession& s) { s.SendResponderInfoReq(); },
         MaintRecord(0x0004, Words({1}), {}, 1)},
        {"MAINT_OPTIONAL_CONFIG", [](TraceSession& s) { s.SendOptionalConfigReq(1); },
         MaintRecord(0x0006, Concat({Words({4}), U32s({1, 3})}), {}, 1)},
        {"MAINT_RETRIEVE_STATES", [](TraceSession& s) { s.SendRetrieveStatesReq(); },
         MaintRecord(0x000A, Concat({Words({4}), U32s({25})}), {}, 1)},
        {"MAINT_CAPI_GET_ALL_PROFILES", [](TraceSession& s) { s.SendGetAllProfilesReq(3); },
         MaintRecord(0x0014, Words({3}), {}, 1)},
        {"MAINT_GET_CONTROLLER_HARDWARE_CONFIGS", [](TraceSession& s) { s.SendGetHardwareConfigsReq(2); },
         MaintRecord(0x0015, Words({2}), {}, 1)},
        {"MAINT_GET_CAPABILITYS", [](TraceSession& s) { s.SendGetCapabilitiesReq(); },
         MaintRecord(0x00FF, U32s({1}), {}, 1)},
        {"MAINT_GUARD_TRANSACTION RESP", [&](TraceSession& s) { s.SendGuardTransactionResp(1, 2, 3, 3, data); },
         MaintRecord(0x0310, U32s({1, 2, 3}), {0xA1, 0xA2, 0xA3}, 1)},
        {"MAINT_GUARD_TRANSACTION REQ", [&](TraceSession& s) { s.SendGuardTransactionReq(4, 5, 2, data); },
         MaintRecord(0x0010, U32s({4, 5}), {0xA1, 0xA2}, 1)},
        {"MAINT_GUARD_TRANSACTION_STATE RESP", [](TraceSession& s) { s.SendGuardTransactionStateResp(9); },
         MaintRecord(0x0311, U32s({9}), {}, 1)},
        {"MAINT_EEPROM_ACCESS with data", [&](TraceSession& s) { s.SendEepromAccessReq(1, 1, 2, 3, 3, data); },
         MaintRecord(0x0017, Concat({Words({1}), U32s({1, 2, 3, 3})}), {0xA1, 0xA2, 0xA3}, 1)},
        {"MAINT_EEPROM_ACCESS without", [&](TraceSession& s) { s.SendEepromAccessReq(1, 2, 2, 3, 3, data); },
         MaintRecord(0x0017, Concat({Words({1}), U32s({2, 2, 3, 3})}), {}, 1)},
        {"MAINT_MONITOR_STATES_AND_PROGRESS", [](TraceSession& s) { s.SendStatesAndProgressReq(1, 2, 3, 4, 5); },
         MaintRecord(0x0019, Concat({U32s({1, 2, 3, 4, 5}), {0}}), {}, 1)},
    };
    for (const Layout& l : layouts) {
        SessionFixture f;
        ASSERT_EQ(f.Open(kLocalService), 0) << l.name;
        l.send(*f.session);
        const std::vector<Bytes> records = f.Records();
        ASSERT_EQ(records.size(), 1u) << l.name;
        EXPECT_EQ(records[0], l.expected) << l.name;
        ASSERT_EQ(f.sources.link->Sent().size(), 1u) << l.name;
        Bytes sent = f.sources.link->Sent()[0];
        EXPECT_EQ(f.sources.link->destinations[0], 7) << l.name; // the list entry of ISDN1
        if (CommandOf(l.expected) == 0x0001) {
            // Only the sources get the password.
            Bytes withPassword = l.expected;
            std::memcpy(withPassword.data() + 98, "pw-secret", 9);
            EXPECT_EQ(sent, withPassword) << l.name;
        } else {
            EXPECT_EQ(sent, l.expected) << l.name;
        }
    }
}

TEST(Requests, RefNumbersRetrieveOnceAndLongUserNames) {
    SessionFixture f;
    std::memset(f.settings.userName, 'u', 100); // 100 characters: the field holds 80, no NUL
    ASSERT_EQ(f.Open(kLocalService), 0);
    TraceSession& s = *f.session;
    EXPECT_EQ(s.SendResponderInfoReq(), 1);
    EXPECT_EQ(s.SendRetrieveStatesReq(), 2);
    EXPECT_EQ(s.SendRetrieveStatesReq(), 0); // once per session
    EXPECT_EQ(s.SendTraceMask(1), 3);
    for (int i = 3; i < 65535; ++i) s.NextRefNumber();
    EXPECT_EQ(s.SendResponderInfoReq(), 1); // after 65535 comes 1, never 0

    const std::vector<Bytes> records = f.Records();
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[2], AuthentRequest(1, 128, std::string(80, 'u'), 0x40000 | 0x10000 | 4 | 8, "", 3));
    EXPECT_EQ(records[3][8], 1);
    EXPECT_EQ(records[3][9], 0);
    // The trace file never holds a byte of the password.
    EXPECT_EQ(f.Text(f.trace).find("pw-secret"), std::string::npos);
    EXPECT_EQ(f.Text(f.trace).find("pw-"), std::string::npos);
}

TEST(Requests, RetrieveFlagsFollowTheAccessBits) {
    struct Case {
        uint32_t access;
        uint32_t flags;
    };
    for (const Case& c :
         {Case{0x438F, 57}, Case{0, 25}, Case{0x10, 27}, Case{0x20, 29}, Case{0x1000, 31}, Case{0x4000, 57}}) {
        SessionFixture f;
        ASSERT_EQ(f.Open(kLocalService), 0);
        f.session->SendTraceMask(c.access);
        f.session->SendRetrieveStatesReq();
        const std::vector<Bytes> r = f.Records();
        ASSERT_EQ(r.size(), 2u);
        EXPECT_EQ(r[1], MaintRecord(0x000A, Concat({Words({4}), U32s({c.flags})}), {}, 2)) << c.access;
    }
    // A CAPI source that answers "illegal application number" keeps the
    // retrieve request from the link; there is no link on the CAPI path, so
    // only the answer is looked at: the request was written and sent once.
    SessionFixture f;
    f.sources.nextCapi.sendResult = maint::kCapiIllegalApplication;
    ASSERT_EQ(f.Open(kCapiController), 0);
    f.session->SendRetrieveStatesReq();
    EXPECT_EQ(f.sources.capi->sent.size(), 1u);
    EXPECT_EQ(f.Records().size(), 1u);
}

TEST(Requests, BeginConnectAndEndRecords) {
    SessionFixture f;
    ASSERT_EQ(f.Open(kLocalService), 0);
    ASSERT_EQ(f.session->StartMonitor(2), 0);
    f.session->WriteConnectRecordOfSession();
    f.session->Close();
    const std::vector<Bytes> r = f.Records();
    ASSERT_GE(r.size(), 7u);
    BeginInfo b;
    b.controller = 2;
    b.user = "monitor";
    b.fileName = f.trace;
    b.refNumber = 1;
    EXPECT_EQ(r[0], BeginRecord(b));
    EXPECT_EQ(r[5], MaintHeader(10, 10, ls::command::kConnectMsg, 6));
    // The stop by Close sends nothing; the end record carries the session's
    // access flags and the reasons of the CAPI objects (none here).
    EndInfo e;
    e.base.accessFlags = 0x438F;
    e.hour = 7;
    e.minute = 30;
    e.second = 5;
    e.refNumber = 7;
    EXPECT_EQ(r.back(), EndRecord(e));
}

// The main window's thread (the start) and the link's dispatch thread (the
// responder's confirmation) both ask for the states: one request goes out.
TEST(Requests, RetrieveStatesOnceFromTwoThreads) {
    for (int round = 0; round < 400; ++round) {
        SessionFixture f;
        ASSERT_EQ(f.Open(kLocalService, TraceSession::kBinaryOnly), 0);
        std::atomic<int> ready{0};
        auto ask = [&] {
            ++ready;
            while (ready.load() < 2) {}
            f.session->SendRetrieveStatesReq();
        };
        std::thread dispatch(ask);
        ask();
        dispatch.join();
        ASSERT_EQ(f.sources.link->Sent().size(), 1u) << "round " << round;
        ASSERT_EQ(f.Records().size(), 1u) << "round " << round;
    }
}

// The link echo asks the link for ten zero bytes back and gives its answer;
// a session without link has none to ask.
TEST(Requests, LinkEchoGoesToTheLinkOnly) {
    SessionFixture f;
    TraceSessionBase alone;
    EXPECT_EQ(alone.SendLinkEcho(100), TraceSessionBase::kEchoWithoutLink);
    ASSERT_EQ(f.Open(kRemoteService), 0);
    f.sources.link->echoResult = 10; // no reply in time
    EXPECT_EQ(f.session->SendLinkEcho(1500), 10);
    ASSERT_EQ(f.sources.link->echoes.size(), 1u);
    EXPECT_EQ(f.sources.link->echoes[0].first, 1500u);
    EXPECT_EQ(f.sources.link->echoes[0].second, Bytes(10, 0));
    EXPECT_TRUE(f.Records().empty()); // nothing goes into the trace file
}
