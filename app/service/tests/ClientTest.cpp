// The client against a service whose every byte the test writes: sequence
// numbers, the replies to login, list, echo and records, the lengths a peer
// may lie about, and the dispatch of every message to the callback.
#include <thread>

#include "ServiceFixtures.h"

using namespace ls::service;
using namespace svctest;

TEST_F(ServiceTest, SequenceNumbersAndTheServicesClose) {
    ScriptedService s;
    Delivered d;
    auto link = std::make_unique<TraceLink>("127.0.0.1", s.Port());
    link->SetCallback(&Delivered::Callback, d.Value());
    ASSERT_EQ(link->Connect(2000), 1);
    ASSERT_TRUE(s.Accept());
    auto login = std::async(std::launch::async, [&] { return link->Login("ZOLM_Application", 5000); });
    const Bytes request = s.Read();
    EXPECT_EQ(U16(request, 4), 0);   // no link id yet
    EXPECT_EQ(U16(request, 10), 42); // the first message's number
    s.Write(FromService(3, Words({LINK_ACCEPTED | LINK_LOGIN, 1})));
    ASSERT_EQ(login.get(), 0);
    EXPECT_EQ(link->LinkId(), 3);
    EXPECT_TRUE(link->IsConnected());

    const uint8_t record[10] = {2, 0, 10, 0, 10, 0, 4, 0, 1, 0};
    EXPECT_EQ(link->SendRecord(5, 10, record), 1);
    Bytes data = s.Read();
    EXPECT_EQ(data, FromService(5, Bytes(record, record + 10), 43, 3));

    // The service closes: the acknowledgement repeats its number and takes
    // none of the client's; the close reaches the callback, the link is down.
    s.Write(FromService(3, Words({LINK_LOGOUT}), 0x0555));
    EXPECT_EQ(s.Read(), FromService(1, Words({LINK_ACCEPTED | LINK_LOGOUT}), 0x0555, 3));
    ASSERT_TRUE(d.WaitCount(2));
    EXPECT_TRUE(d.LastIsClose());
    EXPECT_FALSE(link->IsConnected());
    EXPECT_EQ(link->SendRecord(5, 10, record), 1);
    EXPECT_EQ(U16(s.Read(), 10), 44);
    EXPECT_EQ(link->Logout(500), 0); // nothing to log out of
    EXPECT_EQ(link->Disconnect(2000), 1);
}

// Each result of a login, and what ended one that failed where the result
// cannot say it: a refusal whose status is one of the client's own codes, a
// connection that closed before an answer.
TEST_F(ServiceTest, LoginReplies) {
    using End = Application::LoginEnd;
    struct Case {
        const char* name;
        Bytes reply; // empty: none comes
        uint16_t result;
        uint16_t linkId;
        End end = End::kUnknown;
        bool close = false; // the service closes instead of answering
    };
    Bytes refusal, refusal10;
    ls::test::PutU16(refusal, 2);
    ls::test::PutU16(refusal10, 10);
    const Case cases[] = {
        {"accepted", Words({LINK_ACCEPTED | LINK_LOGIN, 0x1234}), 0, 3},
        {"accepted, body of 7 bytes", Words({LINK_ACCEPTED | LINK_LOGIN}, Bytes{1, 2, 3}), 6, 0},
        {"accepted, body of 4 bytes", Words({LINK_ACCEPTED | LINK_LOGIN}), 6, 0},
        {"refused with status 2", Words({LINK_REFUSED | LINK_LOGIN}, refusal), 2, 0, End::kRefused},
        {"refused with status 10", Words({LINK_REFUSED | LINK_LOGIN}, refusal10), 10, 0, End::kRefused},
        {"refused without a status", Words({LINK_REFUSED | LINK_LOGIN}, Bytes{2}), 6, 0, End::kRefused},
        {"no reply", {}, 10, 0},
        {"closed instead", {}, 10, 0, End::kChannelClosed, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedService s;
        Delivered d;
        TraceLink link("127.0.0.1", s.Port());
        link.SetCallback(&Delivered::Callback, d.Value());
        ASSERT_EQ(link.Connect(2000), 1);
        ASSERT_TRUE(s.Accept());
        // A reply may take as long as a busy machine needs; only the case
        // without one runs into the time-out.
        const unsigned limit = c.reply.empty() ? 400 : unsigned(ls::test::kEventLimit.count());
        auto login = std::async(std::launch::async, [&] { return link.Login("x", limit); });
        s.Read();
        if (!c.reply.empty()) s.Write(FromService(3, c.reply));
        if (c.close) s.Close();
        EXPECT_EQ(login.get(), c.result);
        EXPECT_EQ(link.LinkId(), c.linkId);
        EXPECT_EQ(link.LastLoginEnd(), c.end);
        if (c.result == 0) {
            EXPECT_EQ(link.Login("x", 400), Application::kBusy); // sends nothing
        }
        if (c.result == 2) {
            // A refusal ends the receiver: nothing after it is delivered.
            ASSERT_TRUE(d.WaitCount(1));
            s.Write(FromService(3, Words({99, 0})));
            std::this_thread::sleep_for(100ms);
            EXPECT_EQ(d.Count(), 1u);
        }
        link.Disconnect(2000);
        if (c.result == 0) {
            EXPECT_TRUE(s.Read().empty()); // the second login sent nothing
        }
    }
}

TEST_F(ServiceTest, ListEntriesThatCountAndThatDoNot) {
    ScriptedService s;
    Delivered d;
    auto link = LoggedIn(s, d);
    auto entry = [](uint16_t id, const char* name, bool nul = true) {
        Bytes rest;
        ls::test::PutU16(rest, id);
        ls::test::PutU16(rest, 1);
        ls::test::PutU16(rest, 1);
        rest.insert(rest.end(), name, name + std::strlen(name));
        if (nul) rest.push_back(0);
        return Words({LINK_PART | LINK_LIST}, rest);
    };
    const Bytes end = Words({LINK_PART | LINK_LIST}, Bytes(7, 0));
    uint8_t buffer[64];
    std::memset(buffer, 0xEE, sizeof buffer);
    auto list = std::async(std::launch::async, [&] { return link->QueryList(4, buffer, sizeof buffer); });
    const Bytes request = s.Read();
    EXPECT_EQ(U16(request, 16), 4);
    s.Write(FromService(3, entry(5, "ISDN1")));
    s.Write(FromService(9, entry(6, "OTHER")));                           // another link's
    s.Write(FromService(3, Words({LINK_PART | LINK_LIST}, Bytes(6, 1)))); // body of 10 bytes
    s.Write(FromService(9, end));                                         // another link's end
    s.Write(FromService(3, entry(7, "XYZ", false)));                      // the name ends with the message
    s.Write(FromService(3, end));
    EXPECT_EQ(list.get(), 10u + 8u + 2u);
    const Bytes expected = {5, 0, 1, 0, 'I', 'S', 'D', 'N', '1', 0, 7, 0, 1, 0, 'X', 'Y', 'Z', 0, 0, 0};
    EXPECT_EQ(Bytes(buffer, buffer + expected.size()), expected);
    EXPECT_EQ(buffer[63], 0); // the whole buffer was cleared

    // Too small for both: the size needed comes back, the first fits.
    uint8_t small[13];
    auto cut = std::async(std::launch::async, [&] { return link->QueryList(4, small, sizeof small); });
    s.Read();
    s.Write(FromService(3, entry(5, "ISDN1")));
    s.Write(FromService(3, entry(6, "ISDN2")));
    s.Write(FromService(3, end));
    EXPECT_EQ(cut.get(), 22u);
    EXPECT_EQ(Bytes(small, small + 13), (Bytes{5, 0, 1, 0, 'I', 'S', 'D', 'N', '1', 0, 0, 0, 0}));

    // A 4096-byte data record starts like a list entry: it is delivered as
    // data and writes nothing outside a waiting list.
    Bytes record(4096, 0x41);
    ls::test::SetU16(record, 0, 2);
    ls::test::SetU16(record, 2, 0x1000);
    const Bytes big = FromService(3, record, 7, 5);
    std::memset(buffer, 0xEE, sizeof buffer);
    s.Write(big);
    ASSERT_TRUE(d.WaitCount(1 + 6 + 3 + 1));
    EXPECT_EQ(d.All().back(), big);
    EXPECT_EQ(buffer[0], 0xEE);

    // No end of the list: the query gives up after its time-out.
    link->Client()->SetReplyTimeout(300);
    EXPECT_EQ(link->QueryList(4, buffer, sizeof buffer), 0u);
}

TEST_F(ServiceTest, EchoesBothWays) {
    ScriptedService s;
    Delivered d;
    auto link = LoggedIn(s, d);

    // The service's own echo request: its bytes go back, with its number, to
    // the asker; one that claims more bytes than it carries is not answered.
    Bytes request = Words({LINK_ECHO, 0});
    ls::test::PutU16(request, 1);
    ls::test::PutU16(request, 40); // claims 40, carries 3
    request.insert(request.end(), {7, 8, 9});
    s.Write(FromService(3, request, 0x0100));
    ls::test::SetU16(request, 10, 3);
    s.Write(FromService(3, request, 0x0101, 4));
    EXPECT_EQ(s.Read(), FromService(4, Words({LINK_ACCEPTED | LINK_ECHO}, Bytes{3, 0, 7, 8, 9}), 0x0101, 3));

    struct Case {
        const char* name;
        Bytes answer; // empty: none
        uint16_t result;
        Bytes buffer; // after the call
    };
    Bytes status;
    ls::test::PutU16(status, 4);
    const Case cases[] = {
        {"same length", Words({LINK_ACCEPTED | LINK_ECHO}, Bytes{3, 0, 'x', 'y', 'z'}), 0, {'x', 'y', 'z'}},
        {"another length", Words({LINK_ACCEPTED | LINK_ECHO}, Bytes{2, 0, 'x', 'y'}), 6, {'a', 'b', 'c'}},
        {"length past the message", Words({LINK_ACCEPTED | LINK_ECHO}, Bytes{3, 0, 'x'}), 6, {'a', 'b', 'c'}},
        {"refused", Words({LINK_REFUSED | LINK_ECHO}, status), 4, {'a', 'b', 'c'}},
        {"no answer", {}, 10, {'a', 'b', 'c'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes buffer = {'a', 'b', 'c'};
        const unsigned limit = c.answer.empty() ? 300 : unsigned(ls::test::kEventLimit.count());
        auto echo = std::async(std::launch::async, [&] { return link->Echo(limit, 3, buffer.data()); });
        const Bytes asked = s.Read();
        EXPECT_EQ(Bytes(asked.begin() + 24, asked.end()), (Bytes{'a', 'b', 'c'}));
        if (!c.answer.empty()) s.Write(FromService(3, c.answer, U16(asked, 10)));
        EXPECT_EQ(echo.get(), c.result);
        EXPECT_EQ(buffer, c.buffer);
        if (c.answer.empty()) {
            // A late answer writes into nothing.
            s.Write(FromService(3, Words({LINK_ACCEPTED | LINK_ECHO}, Bytes{3, 0, 'l', 'a', 't'})));
            std::this_thread::sleep_for(50ms);
            EXPECT_EQ(buffer, c.buffer);
        }
    }
}

TEST_F(ServiceTest, RecordPartsWhoseLengthsLie) {
    ScriptedService s;
    Delivered d;
    auto link = LoggedIn(s, d);
    auto parts = [](const Bytes& list, int claim = -1) {
        Bytes rest;
        ls::test::PutU16(rest, uint16_t(claim < 0 ? list.size() : size_t(claim)));
        ls::test::PutBytes(rest, list);
        return Words({LINK_PART | LINK_RECORDS}, rest);
    };
    auto record = [](uint8_t type, const Bytes& data, uint32_t head = 10) {
        Bytes r;
        ls::test::PutU32(r, uint32_t(data.size()));
        ls::test::PutU32(r, head);
        ls::test::PutU16(r, type);
        r.resize(head, 0);
        ls::test::PutBytes(r, data);
        return r;
    };
    struct Case {
        const char* name;
        Bytes reply;
        Bytes buffer;
    };
    const Case cases[] = {
        {"the last record of type 1 that fits",
         parts(ls::test::Concat({record(1, {'a'}), record(2, {'b'}), record(1, {'c', 'd'}), record(1, Bytes(9, 'e'))})),
         {'c', 'd', '-', '-'}},
        {"a zero-length record ends the walk",
         parts(ls::test::Concat({record(1, {'a'}), Bytes(12, 0), record(1, {'z'})})),
         {'a', '-', '-', '-'}},
        {"parts claimed past the message", parts(record(1, {'a'}), 200), {'-', '-', '-', '-'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes buffer(4, '-');
        auto query = std::async(std::launch::async, [&] { return link->Client()->QueryRecords(buffer.data(), 4); });
        const Bytes asked = s.Read();
        EXPECT_EQ(U32(asked, 12), LINK_RECORDS);
        s.Write(FromService(3, c.reply));
        EXPECT_EQ(query.get(), 0);
        EXPECT_EQ(buffer, c.buffer);
    }
}

TEST_F(ServiceTest, EveryMessageReachesTheCallbackInItsOrder) {
    ScriptedService s;
    Delivered d;
    auto link = LoggedIn(s, d);
    const Bytes empty = FromService(3, {});            // no body: dropped
    const Bytes code = FromService(3, Bytes{1, 2, 3}); // shorter than a code: dropped
    const Bytes first = FromService(3, Bytes(20, 1), 7, 5);
    const Bytes second = FromService(3, Bytes(30, 2), 8, 5);
    s.Write(ls::test::Concat({empty, code, first}));
    // A message in pieces arrives whole; the socket stays blocking while idle.
    std::this_thread::sleep_for(200ms);
    for (size_t i = 0; i < second.size(); ++i) {
        s.Write(Bytes{second[i]});
        if (i == 5) std::this_thread::sleep_for(50ms); // inside the header
    }
    ASSERT_TRUE(d.WaitCount(3));
    const std::vector<Bytes> all = d.All();
    EXPECT_EQ(all[0], FromService(3, Words({LINK_ACCEPTED | LINK_LOGIN, 0x5EED0001}))); // the reply too
    EXPECT_EQ(all[1], first);
    EXPECT_EQ(all[2], second);
    EXPECT_TRUE(link->IsConnected());

    // Disconnect ends both threads at once although the service keeps the
    // connection open, and clears the callback: it waits for nothing, so it
    // comes back long before its time limit.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(link->Disconnect(unsigned(ls::test::kEventLimit.count())), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, ls::test::kLateWake);
    EXPECT_FALSE(link->IsConnected());
}
