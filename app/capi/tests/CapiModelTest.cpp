/*
 * Checks a CapiAccess against a test CAPI library by comparing the messages it puts, its states,
 * its events and its stored errors with fixed expectations. A test opens a fixture, calls requests
 * on the access, and either lets the library answer by itself or injects confirmations and
 * indications one at a time. Requests put their message before they return, but whatever the
 * library sends is routed by the wait thread, so results of injected messages are read after the
 * fixture has settled. Expected messages are spelled out in wire order, low octet first, so a
 * change in any field or length shows.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CapiModelFixture.h"

using namespace ls::capi;
using ls::test::Bytes;
using ls::test::ModelFixture;
using Built = ls::test::CapiMessage;

namespace {

// The separator is chosen while s is still empty, so the first event gets none: {"connected",
// "data 3"} gives "connected, data 3". No events give "", which the tables below use to say that
// nothing was reported.
std::string Joined(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& e : v) s += (s.empty() ? "" : ", ") + e;
    return s;
}

// The command octet lands in the low half and the subcommand in the high half: octets 0x02, 0x80
// read as 0x8002, CONNECT_REQ. With the same command, 0x81 is its confirmation, 0x82 the
// indication and 0x83 the response. A message too short for the field, such as the empty one
// LastPut gives when nothing was put, reads as 0.
uint16_t CommandOf(const Bytes& m) { return m.size() >= 6 ? uint16_t(m[4] | m[5] << 8) : 0; }
uint16_t NumberOf(const Bytes& m) { return m.size() >= 8 ? uint16_t(m[6] | m[7] << 8) : 0; }

// The number of the last put with the command word.
uint16_t NumberOfPut(ModelFixture& f, uint16_t command) {
    // Stays 0xFFFF if no put has the command. The loop runs on after a match, so of two requests
    // with the same command the later one's number is returned.
    uint16_t n = 0xFFFF;
    for (const Bytes& m : f.lib.Puts())
        if (CommandOf(m) == command) n = NumberOf(m);
    return n;
}

// The address packs the controller into the low octet, the PLCI into the second and the NCCI into
// the upper word: 0x0101 is PLCI 1 on controller 1, and 0x10101 is NCCI 1 on that PLCI.
constexpr uint32_t kPlci = 0x0101, kNcci = 0x10101;

} // namespace

TEST(CapiModel, TheApplicationMonitorRequestByteForByte) {
    ModelFixture f(true);
    ASSERT_EQ(f.Open(), 0u);
    EXPECT_EQ(f.lib.RegisterArgs(), (std::vector<unsigned>{4096, 1, 7, 2048}));
    ASSERT_EQ(f.lib.Puts().size(), 1u);
    // The length 0x1D is 29: 12 octets of header, 4 of manufacturer ID, the struct's length octet
    // 0x0C and its 12 octets.
    const Bytes expected = {0x1D, 0x00, 0x01, 0x00, 0xFF, 0x80, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 'L',  'D', 'Q',
                            0x00, 0x0C, 0xF2, 0x80, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(f.lib.Puts()[0], expected);
}

// The library answers by itself here, so one Connect call runs the whole chain up to the B3
// connection. The put list keeps growing through the test and later steps rely on fixed positions:
// 0 is the monitor request from Open, 1 to 5 the setup, 6 the data request, 7 the data response,
// and the clearing starts at 8.
TEST(CapiModel, TheMonitorConnectionOfRequestsAndAnswers) {
    ModelFixture f(true);
    ASSERT_EQ(f.Open(), 0u);
    ASSERT_EQ(f.access->Connect(1, 27, "monitor", nullptr, nullptr, nullptr), 0u);
    f.Settle();
    EXPECT_EQ(Joined(f.access->Events()), "connected");
    EXPECT_EQ(f.access->GetState(), CapiAccess::kConnected);
    const auto puts = f.lib.Puts();
    ASSERT_GE(puts.size(), 6u);
    // CONNECT_REQ: CIP 27, "monitor" behind type 0x80, B1 0 / B2 1 / B3 0.
    const uint8_t s = uint8_t(NumberOf(puts[1]));
    // clang-format off
    const Bytes connect = {0x29, 0, 0x01, 0, 0x02, 0x80, s, 0, 0x01, 0, 0, 0, 27, 0, 0x08, 0x80, 'm', 'o', 'n', 'i',
                           't', 'o', 'r', 0x00, 0x00, 0x00, 0x0A, 0, 0, 0x01, 0, 0, 0, 0x00, 0x00, 0x00, 0x00, 0x00,
                           0x00, 0x00, 0x00};
    // clang-format on
    EXPECT_EQ(puts[1], connect);
    // The connection monitor request names the PLCI and its octet 1.
    const Bytes monitor = {0x1D, 0x00, 0x01, 0x00, 0xFF, 0x80, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00, 'L',  'D', 'Q',
                           0x00, 0x0C, 0xF2, 0x80, 0x00, 0x00, 0x03, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00};
    EXPECT_EQ(puts[2], monitor);
    EXPECT_EQ(CommandOf(puts[3]), 0x8303); // CONNECT_ACTIVE_RESP
    // CONNECT_B3_REQ is addressed to the PLCI, as no NCCI exists yet. Its length of 13 is the
    // header plus one octet for an empty NCPI. The number is copied from the message itself, so
    // this comparison does not check it.
    EXPECT_EQ(puts[4], (Bytes{0x0D, 0, 0x01, 0, 0x82, 0x80, uint8_t(NumberOf(puts[4])), 0, 0x01, 0x01, 0, 0, 0}));
    EXPECT_EQ(CommandOf(puts[5]), 0x8383); // CONNECT_B3_ACTIVE_RESP

    // A request goes out as DATA_B3_REQ with the 64-bit pointer of a copy.
    const Bytes request = {1, 2, 3, 4, 5};
    CapiDataBlock* sent = nullptr;
    ASSERT_EQ(f.access->SendData(request.data(), 5, 1, &sent), 0u);
    ASSERT_NE(sent, nullptr);
    f.Settle();
    const Bytes req = f.lib.Puts()[6];
    // 12 octets of header, a 32-bit data pointer at 12, length at 16, handle at 18, flags at 20
    // and the 64-bit pointer at 22 make 30. The 32-bit pointer is zero because the 64-bit one is
    // used.
    ASSERT_EQ(req.size(), 30u);
    EXPECT_EQ(CommandOf(req), 0x8086);
    EXPECT_EQ(req[16], 5);
    EXPECT_EQ(Bytes(req.begin() + 12, req.begin() + 16), Bytes(4, 0));
    EXPECT_EQ(f.lib.SentData(), std::vector<Bytes>{request});
    // The handle comes from the message and not from sent, because a block is released once its
    // confirmation has been reported. Only the low octet is read, which is enough while handles
    // stay below 256.
    EXPECT_EQ(f.access->Events().back(), "data conf " + std::to_string(req[18]));

    // Records arrive as blocks; each is answered with its own handle.
    f.lib.QueueData({9, 8, 7});
    f.Settle();
    ASSERT_EQ(f.access->Received().size(), 1u);
    CapiDataBlock* b = f.access->Received()[0];
    {
        // The wait thread routes with this lock held, so the block cannot change while its data is
        // compared. The scope ends before the next call that needs routing to go on.
        CapiRegistry::Guard g(CapiRegistry::Instance().Lock());
        EXPECT_EQ(Bytes(b->Data(), b->Data() + b->Length()), (Bytes{9, 8, 7}));
    }
    // Read before the response, since DataResponse gives the block up. After that b serves only as
    // a value to look up, which is how the second response gets kRefused.
    const uint16_t handle = b->Handle();
    EXPECT_EQ(f.access->DataResponse(b), 0u);
    // The indication was the library's third message of its own, number 0x4002.
    EXPECT_EQ(f.LastPut(), (Bytes{0x0E, 0, 0x01, 0, 0x86, 0x83, 0x02, 0x40, 0x01, 0x01, 0x01, 0x00, uint8_t(handle),
                                  uint8_t(handle >> 8)}));
    EXPECT_EQ(f.lib.Now().outstanding, 0u);
    EXPECT_EQ(f.access->DataResponse(b), kRefused); // gone
    // A null block counts as nothing to answer and succeeds, unlike a block that is already gone.
    EXPECT_EQ(f.access->DataResponse(nullptr), 0u);

    // The clearing: B3 first, then the physical connection, then the event.
    ASSERT_EQ(f.access->Disconnect(), 0u);
    f.Settle();
    std::vector<uint16_t> tail;
    // Skips the eight messages accounted for above. What remains is DISCONNECT_B3_REQ, the
    // response to the B3 indication, DISCONNECT_REQ and the response to the final indication.
    for (size_t i = 8; i < f.lib.Puts().size(); ++i) tail.push_back(CommandOf(f.lib.Puts()[i]));
    EXPECT_EQ(tail, (std::vector<uint16_t>{0x8084, 0x8384, 0x8004, 0x8304}));
    EXPECT_EQ(Joined(f.access->Events()), "connected, data conf " + std::to_string(req[18]) + ", data 3, disconnected");
    EXPECT_EQ(f.access->GetState(), CapiAccess::kIdle);
}

// Every transition of PLCI, NCCI and access, driven message by message.
TEST(CapiModel, StateMachinesOfPlciNcciAndAccess) {
    // C and D call Connect and Disconnect; the other steps inject a message. F0 and Fe confirm the
    // connection with success or 0x2002, B0 and Be do the same for B3 with success or 0x3001. A
    // and BA are the active indications of PLCI and NCCI, BI and DI their disconnect indications
    // with reasons 0x3301 and 0x3490.
    enum Step { C, F0, Fe, A, B0, Be, BA, D, BI, DI };
    struct Case {
        std::vector<Step> steps;
        uint16_t plci, ncci, access;
        const char* events;
        uint16_t lastPut;
        uint32_t plciError = 0, ncciError = 0;
    };
    // Each row gives the steps, the PLCI, NCCI and access states after the last one, the events,
    // the last command put and the stored errors. In C, F0, A, Be the refused B3 connection leaves
    // the NCCI at 0 with error 0x3001, and DISCONNECT_REQ (0x8004) takes the PLCI to 7; the access
    // stays at 1 without an event until DI brings "disconnected". In C, D the access ends at once,
    // though the PLCI remains at 1 because its confirmation is still due.
    const Case cases[] = {
        {{C}, 1, 0, 1, "", 0x8002},
        {{C, F0}, 2, 0, 1, "", 0x80FF},
        {{C, Fe}, 0, 0, 0, "disconnected", 0x8002, 0x2002},
        {{C, F0, A}, 6, 1, 1, "", 0x8082},
        {{C, F0, A, B0}, 6, 3, 1, "", 0x8082},
        {{C, F0, A, Be}, 7, 0, 1, "", 0x8004, 0, 0x3001},
        {{C, F0, A, Be, DI}, 0, 0, 0, "disconnected", 0x8304, 0x3490, 0x3001},
        {{C, F0, A, B0, BA}, 6, 5, 2, "connected", 0x8383},
        {{C, F0, A, B0, BA, BA}, 6, 6, 2, "connected", 0x8084},
        {{C, F0, A, B0, BA, D}, 6, 6, 3, "connected", 0x8084},
        {{C, F0, A, B0, BA, D, BI}, 7, 0, 3, "connected", 0x8004, 0, 0x3301},
        {{C, F0, A, B0, BA, D, BI, DI}, 0, 0, 0, "connected, disconnected", 0x8304, 0x3490, 0x3301},
        {{C, F0, A, B0, BA, BI, DI}, 0, 0, 0, "connected, disconnected", 0x8304, 0x3490, 0x3301},
        {{C, F0, A, D}, 7, 1, 3, "", 0x8004},
        {{C, D}, 1, 0, 0, "disconnected", 0x8002},
    };
    int row = 0;
    for (const Case& c : cases) {
        // A new fixture per row starts from idle, and without automatic answers the library sends
        // nothing beyond the row's own steps.
        ModelFixture f(false);
        ASSERT_EQ(f.Open(), 0u);
        for (Step s : c.steps) {
            switch (s) {
            case C: f.access->Connect(1, 27, "monitor", nullptr, nullptr, nullptr); break;
            // A confirmation repeats the number of the request it answers, so it is looked up
            // among the puts. The indications below carry numbers of their own, such as 0x10, and
            // find their target by address.
            case F0: f.Inject(Built(0x8102, 1, NumberOfPut(f, 0x8002), kPlci).Word(0).Build()); break;
            case Fe: f.Inject(Built(0x8102, 1, NumberOfPut(f, 0x8002), 1).Word(0x2002).Build()); break;
            case A: f.Inject(Built(0x8203, 1, 0x10, kPlci).Empty().Empty().Empty().Build()); break;
            case B0: f.Inject(Built(0x8182, 1, NumberOfPut(f, 0x8082), kNcci).Word(0).Build()); break;
            case Be: f.Inject(Built(0x8182, 1, NumberOfPut(f, 0x8082), kPlci).Word(0x3001).Build()); break;
            case BA: f.Inject(Built(0x8283, 1, 0x11, kNcci).Empty().Build()); break;
            case D: f.access->Disconnect(); break;
            case BI: f.Inject(Built(0x8284, 1, 0x12, kNcci).Word(0x3301).Empty().Build()); break;
            case DI: f.Inject(Built(0x8204, 1, 0x13, kPlci).Word(0x3490).Build()); break;
            }
        }
        EXPECT_EQ(f.PlciState(), c.plci) << "row " << row;
        EXPECT_EQ(f.NcciState(), c.ncci) << "row " << row;
        EXPECT_EQ(f.access->GetState(), c.access) << "row " << row;
        EXPECT_EQ(Joined(f.access->Events()), c.events) << "row " << row;
        EXPECT_EQ(CommandOf(f.LastPut()), c.lastPut) << "row " << row;
        uint32_t ncci, plci, controller;
        // The error defaults of 0 in Case are compared too, so a row without errors also proves
        // that none was recorded. The controller error is fetched but not compared.
        ASSERT_TRUE(f.access->LastErrors(ncci, plci, controller));
        EXPECT_EQ(plci, c.plciError) << "row " << row;
        EXPECT_EQ(ncci, c.ncciError) << "row " << row;
        ++row;
    }
}

// What nobody took is answered: byte for byte, Reject 1 where there is one.
TEST(CapiModel, AutomaticResponses) {
    // clang-format off
    const struct {
        // An empty response means that nothing may be put. In the CONNECT_IND row the answer's
        // length 0x1B is 27: header 12, reject word 2, empty B protocol 1, called number 4,
        // subaddress 4, LLC 3 and an empty last struct 1.
        const char* name;
        Bytes indication;
        Bytes response;
    } cases[] = {
        {"CONNECT_IND: rejected with the called number, subaddress and LLC",
         Built(0x8202, 1, 0x77, 0x0201).Word(16).Struct({0x81, '1', '2'}).Struct({0x01, 0x81, '3'})
             .Struct({0x80, 0x50, '7'}).Empty().Empty().Struct({0x88, 0x90}).Empty().Empty().Build(),
         {0x1B, 0, 0x01, 0, 0x02, 0x83, 0x77, 0, 0x01, 0x02, 0, 0, 0x01, 0x00, 0x00, 0x03, 0x81, '1', '2', 0x03, 0x80,
          0x50, '7', 0x02, 0x88, 0x90, 0x00}},
        {"FACILITY_IND: its selector and an empty parameter",
         Built(0x8280, 1, 0x77, 0x0201).Word(3).Struct({0x0B, 0, 0}).Build(),
         {0x0F, 0, 0x01, 0, 0x80, 0x83, 0x77, 0, 0x01, 0x02, 0, 0, 0x03, 0x00, 0x00}},
        {"CONNECT_B3_IND: rejected with its NCPI",
         Built(0x8282, 1, 0x77, 0x10201).Struct({1, 2, 3}).Build(),
         {0x12, 0, 0x01, 0, 0x82, 0x83, 0x77, 0, 0x01, 0x02, 0x01, 0, 0x01, 0x00, 0x03, 1, 2, 3}},
        {"DATA_B3_IND of an unknown NCCI: its handle",
         Built(0x8286, 1, 0x77, 0x10201).Dword(0).Word(4).Word(0x42).Word(0).Octets(Bytes(8, 0)).Build(),
         {0x0E, 0, 0x01, 0, 0x86, 0x83, 0x77, 0, 0x01, 0x02, 0x01, 0, 0x42, 0x00}},
        {"any other indication: header and address", Built(0x8208, 1, 0x77, 0x0201).Word(0x1C).Empty().Build(),
         {0x0C, 0, 0x01, 0, 0x08, 0x83, 0x77, 0, 0x01, 0x02, 0, 0}},
        {"a confirmation for nobody: nothing", Built(0x8104, 1, 0x77, 0x0201).Word(0).Build(), {}},
    };
    // clang-format on
    for (const auto& c : cases) {
        ModelFixture f(false);
        ASSERT_EQ(f.Open(), 0u);
        // Open has already put a message, so LastPut would show that old one when the indication
        // gets no answer. Only the count can tell that nothing was added.
        const size_t before = f.PutCount();
        f.Inject(c.indication);
        if (c.response.empty()) EXPECT_EQ(f.PutCount(), before) << c.name;
        else EXPECT_EQ(f.LastPut(), c.response) << c.name;
    }
}

// A CONNECT_REQ of ready structs with an X.25 B protocol: the B2 and B3
// configurations inside the B protocol, after its three words.
TEST(CapiModel, ConnectRequestWithBProtocolConfigurations) {
    ModelFixture f(false);
    ASSERT_EQ(f.Open(), 0u);
    // Set before Connect, which builds the B protocol struct from it. Its length 0x1E is 30: three
    // protocol words (6), an empty B1 configuration (1), B2 with its length octet (5), B3 with
    // eight words behind 0x10 (17) and one empty struct (1).
    f.access->SetX25BProtocol(5, 8, 7, {1, 2, 3, 4, 5, 6, 7, 8});
    // A ready struct: the leading 3 counts the octets after it, and all four go into the message
    // unchanged. Plain text such as "monitor" instead gets a length and the type 0x80 put in
    // front. The cast is needed because 0x81 does not fit a signed char inside braces.
    const char called[] = {3, char(0x81), '1', '2', 0};
    ASSERT_EQ(f.access->Connect(1, 2, called, nullptr, nullptr, nullptr), 0u);
    const Bytes put = f.LastPut();
    const uint8_t s = uint8_t(NumberOf(put));
    // clang-format off
    const Bytes expected = {0x38, 0, 0x01, 0, 0x02, 0x80, s, 0, 0x01, 0, 0, 0, 0x02, 0x00,
                            0x03, 0x81, '1', '2', 0x00, 0x00, 0x00,
                            0x1E, 0x00, 0x00, 0x03, 0x00, 0x02, 0x00, 0x00, 0x04, 0x05, 0x00, 0x08, 0x07,
                            0x10, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8, 0, 0x00,
                            0x00, 0x00, 0x00, 0x00};
    // clang-format on
    EXPECT_EQ(put, expected);
}

// Sent and received blocks share one table, and a data confirmation names its block by the index
// there. The test brings the connection up by hand, then aims confirmations at an empty slot, at a
// received block and at last at a block that was really sent.
TEST(CapiModel, DataConfirmationsThatNameNoSentBlockChangeNothing) {
    ModelFixture f(false);
    ASSERT_EQ(f.Open(), 0u);
    f.access->Connect(1, 27, "monitor", nullptr, nullptr, nullptr);
    f.Inject(Built(0x8102, 1, NumberOfPut(f, 0x8002), kPlci).Word(0).Build());
    f.Inject(Built(0x8203, 1, 0x10, kPlci).Empty().Empty().Empty().Build());
    f.Inject(Built(0x8182, 1, NumberOfPut(f, 0x8082), kNcci).Word(0).Build());
    f.Inject(Built(0x8283, 1, 0x11, kNcci).Empty().Build());
    ASSERT_EQ(f.access->GetState(), CapiAccess::kConnected);

    // A received block, still unanswered.
    f.Inject(Built(0x8286, 1, 0x20, kNcci).Dword(0).Word(0).Word(7).Word(0).Octets(Bytes(8, 0)).Build());
    ASSERT_EQ(f.access->Received().size(), 1u);
    CapiDataBlock* received = f.access->Received()[0];
    // The block's place in the registry's table, not the handle 7 that the library gave in its
    // indication.
    const uint16_t receivedSlot = uint16_t(CapiRegistry::Instance().dataBlocks.IndexOf(received));
    const size_t puts = f.PutCount();
    const auto events = f.access->Events();
    // The number is 0 on purpose of the lookup: NCCI and handle are enough to find a sent block,
    // as the last confirmation of this test shows.
    auto conf = [](uint16_t handle) { return Built(0x8186, 1, 0, kNcci).Word(handle).Word(0).Build(); };
    f.Inject(conf(200));          // an empty slot
    f.Inject(conf(receivedSlot)); // a block that was received, not sent
    EXPECT_EQ(f.PutCount(), puts);
    EXPECT_EQ(f.access->Events(), events);
    EXPECT_EQ(CapiRegistry::Instance().dataBlocks.IndexOf(received), receivedSlot);

    // The block that was sent: confirmed, reported, gone.
    CapiDataBlock* sent = nullptr;
    const uint8_t data[] = {1};
    ASSERT_EQ(f.access->SendData(data, 1, 1, &sent), 0u);
    // Taken before the confirmation is injected, because the block is gone afterwards and its slot
    // reads as null.
    const uint16_t sentSlot = uint16_t(CapiRegistry::Instance().dataBlocks.IndexOf(sent));
    f.Inject(conf(sentSlot));
    EXPECT_EQ(f.access->Events().back(), "data conf " + std::to_string(sentSlot));
    EXPECT_EQ(CapiRegistry::Instance().dataBlocks.At(sentSlot), nullptr);
    // Succeeds only because the confirmation that named this block's slot did not release it.
    EXPECT_EQ(f.access->DataResponse(received), 0u);
}

TEST(CapiModel, FacilityAndManufacturerConfirmationsReachTheAccessThatAsked) {
    ModelFixture f(false);
    ASSERT_EQ(f.Open(), 0u);
    ASSERT_EQ(f.access->QuerySupportedServices(1), 0u);
    // The number identifies the asking access and not the single request: the same value goes out
    // again with the manufacturer query and is used for all three confirmations below.
    const uint16_t slot = NumberOfPut(f, 0x8080);
    EXPECT_EQ(f.LastPut(), (Bytes{0x12, 0, 0x01, 0, 0x80, 0x80, uint8_t(slot), 0, 0x01, 0, 0, 0, 0x03, 0x00, 0x03, 0x00,
                                  0x00, 0x00}));
    const Bytes services =
        Built(0x8180, 1, slot, 1).Word(0).Word(3).Struct({0, 0, 0x06, 0, 0, 0x11, 0x22, 0x33, 0x44}).Build();
    Bytes toPlci = services;
    // Octet 9 is the PLCI part of the address. With it set the confirmation no longer addresses
    // the controller itself, so no event may come of it.
    toPlci[9] = 0x01; // addressed to PLCI 1 of controller 1
    f.Inject(toPlci);
    EXPECT_EQ(Joined(f.access->Events()), "");
    f.Inject(services);
    EXPECT_EQ(Joined(f.access->Events()), "facility 3");
    {
        CapiRegistry::Guard g(CapiRegistry::Instance().Lock());
        // The last four octets of the struct, 0x11 0x22 0x33 0x44, are read low octet first.
        EXPECT_EQ(f.access->GetNcci()->Plci()->Controller()->SupportedServices(), 0x44332211u);
    }
    // Another access's number: no event.
    Bytes other = services;
    other[6] = uint8_t(slot + 1);
    f.Inject(other);
    EXPECT_EQ(Joined(f.access->Events()), "facility 3");

    // Selector 5: the five values of its inner struct.
    ASSERT_EQ(f.access->QuerySelector5(1), 0u);
    // Two leading zero octets and then 1 to 20, which make five 32-bit values. The value at index
    // 4 covers the octets 17 to 20, hence 0x14131211.
    Bytes values = {0, 0};
    for (uint8_t i = 1; i <= 20; ++i) values.push_back(i);
    Bytes p1 = {0, 0, uint8_t(values.size())};
    p1.insert(p1.end(), values.begin(), values.end());
    f.Inject(Built(0x8180, 1, slot, 1).Word(0).Word(5).Struct(p1).Build());
    EXPECT_EQ(Joined(f.access->Events()), "facility 3, facility 5");
    {
        CapiRegistry::Guard g(CapiRegistry::Instance().Lock());
        EXPECT_EQ(f.access->GetNcci()->Plci()->Controller()->Selector5Value(4), 0x14131211u);
    }

    ASSERT_EQ(f.access->SendManufacturerQuery(1, 0x1234), 0u);
    EXPECT_EQ(f.LastPut(), (Bytes{0x17, 0,   0x01, 0, 0xFF, 0x80, uint8_t(slot), 0,    0x01, 0,    0,   0,
                                  'L',  'D', 'Q',  0, 0x06, 0xF4, 0x80,          0x00, 0x00, 0x34, 0x12}));
    // Four leading octets, 64 of data and one of the value. The value's absent high octet reads as
    // 0, giving 0x00CD, and the event is still reported.
    Bytes content = {0xF4, 0x81, 0, 0};
    for (uint8_t i = 0; i < 64; ++i) content.push_back(i);
    content.push_back(0xCD); // the value's low octet; its high one is missing
    f.Inject(Built(0x81FF, 1, slot, 1).Dword(0x0051444C).Struct(content).Build());
    EXPECT_EQ(Joined(f.access->Events()), "facility 3, facility 5, manufacturer");
    // Taken after the last Inject, as the wait thread could not route while it is held. Being
    // declared after the fixture, it is released before the fixture closes the access.
    CapiRegistry::Guard g(CapiRegistry::Instance().Lock());
    CapiController* c = f.access->GetNcci()->Plci()->Controller();
    EXPECT_EQ(c->ManufacturerData()[63], 63);
    EXPECT_EQ(c->ManufacturerValue(), 0x00CD);
}

TEST(CapiModel, AFailedRequestLosesTheChainAndLaterRequestsFailAtOnce) {
    ModelFixture f(true);
    // CONNECT_B3_REQ is the request that fails. It is sent only once the PLCI is active, so the
    // failure shows in the NCCI's error and a "disconnected" event, with the NCCI left in
    // kConnecting. The later query returns its error without putting anything.
    f.lib.FailPut(0x8082, 0x1108);
    ASSERT_EQ(f.Open(), 0u);
    f.access->Connect(1, 27, "monitor", nullptr, nullptr, nullptr);
    f.Settle();
    EXPECT_EQ(f.NcciState(), CapiNcci::kConnecting);
    uint32_t ncci, plci, controller;
    f.access->LastErrors(ncci, plci, controller);
    EXPECT_EQ(ncci, 0x1108u);
    EXPECT_EQ(Joined(f.access->Events()), "disconnected");
    const size_t puts = f.PutCount();
    EXPECT_EQ(f.access->QuerySupportedServices(1), info::kIllegalApplication);
    EXPECT_EQ(f.PutCount(), puts);
}

TEST(CapiModel, AnEmptyQueueIsNoLossButAnIllegalApplicationIs) {
    ModelFixture f(false);
    ASSERT_EQ(f.Open(), 0u);
    const Bytes info = Built(0x8208, 1, 0x77, 0x0201).Word(0x1C).Empty().Build();
    f.lib.FailGet(info::kQueueEmpty);
    f.Inject(info);
    EXPECT_EQ(CommandOf(f.LastPut()), 0x8308); // taken at the next signal and answered

    f.access->Connect(1, 27, "monitor", nullptr, nullptr, nullptr);
    f.lib.FailGet(info::kIllegalApplication);
    f.lib.Inject(1, info);
    // Waits for the event, since Settle watches only the queue and the lock. The list is still
    // empty at this point: the first indication reported nothing and Connect has had no answer.
    ASSERT_TRUE(ls::test::PumpUntil([&] { return !f.access->Events().empty(); }));
    EXPECT_EQ(Joined(f.access->Events()), "disconnected");
    const size_t puts = f.PutCount();
    f.Inject(info); // taken and dropped, not answered
    EXPECT_EQ(f.PutCount(), puts);
}

TEST(CapiModel, OpenResults) {
    struct Case {
        const char* name;
        const char* path;
        // Runs between loading the library and Open, so the result it sets is in place when Open
        // asks.
        std::function<void(ls::test::TestCapi&)> scene;
        uint32_t result;
    };
    // clang-format off
    const Case cases[] = {
        {"a usable controller", LS_TESTCAPI_STD, [](ls::test::TestCapi&) {}, 0},
        {"a required entry point missing", LS_TESTCAPI_INCOMPLETE, [](ls::test::TestCapi&) {}, kNoCapiLibrary},
        {"not installed: raised into 0x11xx", LS_TESTCAPI_STD, [](ls::test::TestCapi& l) { l.SetInstalled(0x1009); },
         0x1109},
        {"an installed result in 0x11xx stays", LS_TESTCAPI_STD,
         [](ls::test::TestCapi& l) { l.SetInstalled(0x1108); }, 0x1108},
        {"no controller with a B channel", LS_TESTCAPI_STD,
         [](ls::test::TestCapi& l) { l.SetControllers({0, 0}); }, 0x1109},
        {"the registration refused", LS_TESTCAPI_STD, [](ls::test::TestCapi& l) { l.SetRegisterResult(0x1002); },
         0x1002},
    };
    // clang-format on
    for (const Case& c : cases) {
        ModelFixture f(true, c.path);
        c.scene(f.lib);
        EXPECT_EQ(f.Open(), c.result) << c.name;
        // Holds for the failed rows too: an access whose first Open did not succeed cannot be
        // opened again.
        EXPECT_EQ(f.access->Open(1, c.path, ""), kRefused) << c.name; // once only
    }
    // Checked after the loop, when each row's fixture has destroyed its access, including those
    // whose Open failed.
    EXPECT_EQ(CapiEntryPointCount(), 0); // every access freed its load
}

TEST(CapiModel, ControllerSearch) {
    ModelFixture f(true);
    // B channels per controller: none on 1, two on 2. A search for 0 accepts any usable controller
    // and finds 2, while asking for 1, which has no B channel, or for 3, which does not exist,
    // gives 0.
    f.lib.SetControllers({0, 2});
    EXPECT_EQ(CapiAccess::FindController(0, ""), 0); // nothing loaded yet
    ASSERT_EQ(f.Open(), 0u);
    EXPECT_EQ(CapiAccess::FindController(0, ""), 2);
    EXPECT_EQ(CapiAccess::FindController(1, ""), 0);
    EXPECT_EQ(CapiAccess::FindController(2, ""), 2);
    EXPECT_EQ(CapiAccess::FindController(3, ""), 0);
    // A configured controller whose profile fails: "monitor" falls back to
    // the search.
    f.lib.SetProfileResult(1, 0x2002);
    ASSERT_EQ(f.access->Connect(1, 27, "monitor", nullptr, nullptr, nullptr), 0u);
    // Put 0 is the monitor request from Open, so 1 is the CONNECT_REQ. Octet 8 is the controller
    // in its address: 2, although Connect was given 1.
    EXPECT_EQ(f.lib.Puts()[1][8], 2);
}
