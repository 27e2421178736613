// Maintenance records and trace data: what reaches the frame and CAPI
// decoders, the handle list and filters, lost-trace counting, dumps.
#include <chrono>
#include <ctime>
#include <string>

#include "RecordFixture.h"

using namespace ls::test;

namespace {

Bytes R(uint16_t command, const Bytes& fixed, const Bytes& var = {}) { return MaintRecord(command, fixed, var); }

Bytes Octets(size_t n, uint8_t first = 0) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = uint8_t(first + i);
    return b;
}

TEST_F(RecordTest, ProtocolTraceDataOfEachFormReachesTheFrameDecoder) {
    ProTrace shortForm;
    shortForm.flags = 0x1001; // only bit 12 is the direction
    shortForm.handle = 3;
    shortForm.layer2Flags = 1;
    shortForm.timeStamp = 1500000;
    ProTrace middle; // a fixed part of 32: the lost count is there
    middle.handle = 4;
    middle.lost = 7;
    ProTrace longForm;
    longForm.handle = 5;
    longForm.b2 = 0;
    longForm.b3 = 2;
    longForm.lost = 2;
    longForm.longForm = true;
    longForm.value32 = 3;
    longForm.value34 = 4;
    longForm.tailLength = 40;
    longForm.frameLength = 300;
    ProTrace whole = longForm; // tail given, but the frame is all there
    whole.frameLength = 4;

    // clang-format off
    struct Case {
        const char* name;
        Bytes record;
        std::string text, text2;
        FakeFrame::Call call;
    } cases[] = {
        // The short form's frame starts at 30: 00 81 is frame, not a lost count.
        {"short form", ProTraceShortRecord(shortForm, {0x00, 0x81, 0x01, 0x7F}), "00:00:01.500 03 TE <frame>", "",
         {8, 0xC001, 1, 0x1000, {0x00, 0x81, 0x01, 0x7F}, 4, 0, 0, 30000 - 19}},
        {"fixed part of 32", ProTraceRecord(middle, {0x02, 0x01}), "00:00:00.000 04 NT <frame>",
         "  7 Lost Trace Information", {8, 0xC001, 0, 0, {0x02, 0x01}, 2, 0, 0, 30000 - 19}},
        {"long form of a cut frame", ProTraceRecord(longForm, Octets(200)),
         "00:00:00.000  3/4  frameLength: 300  tailLength: 40 05 NT <frame>", "  2 Lost Trace Information",
         {0, 2, 0, 0, Octets(200), 200, 40, 300, 30000 - 58}},
        {"long form of a whole frame", ProTraceRecord(whole, Octets(4)), "00:00:00.000  3/4 05 NT <frame>",
         "  2 Lost Trace Information", {0, 2, 0, 0, Octets(4), 4, 40, 4, 30000 - 24}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frame.calls.clear();
        Open({c.record});
        const Out got = Next();
        EXPECT_EQ(got.result, 2u);
        EXPECT_EQ(got.text, c.text);
        EXPECT_EQ(got.text2, c.text2);
        ASSERT_EQ(frame.calls.size(), 1u);
        const FakeFrame::Call& f = frame.calls[0];
        EXPECT_EQ(f.b2, c.call.b2);
        EXPECT_EQ(f.b3, c.call.b3);
        EXPECT_EQ(f.layer2Flags, c.call.layer2Flags);
        EXPECT_EQ(f.direction, c.call.direction);
        EXPECT_EQ(f.data, c.call.data);
        EXPECT_EQ(f.length, c.call.length);
        EXPECT_EQ(f.tailLength, c.call.tailLength);
        EXPECT_EQ(f.frameLength, c.call.frameLength);
        EXPECT_EQ(f.room, c.call.room);
    }
}

TEST_F(RecordTest, RoomHandedOnIsNeverMoreThanIsLeft) {
    // The stamp and the prefix take 19 characters; the text holds at most
    // cap - 1 of them.
    struct Case {
        uint32_t cap;
        uint32_t room;
        std::string text;
    } cases[] = {{64, 45, "00:00:00.000 01 NT <frame>"}, {21, 2, "00:00:00.000 01 NT <"}, {20, 1, ""}, {8, 1, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cap);
        frame.calls.clear();
        Open({ProTraceShortRecord(ProTrace{}, {0x02, 0x01})});
        const Out got = Next(kAll, kAll, c.cap);
        EXPECT_EQ(got.text, c.text);
        ASSERT_EQ(frame.calls.size(), 1u);
        EXPECT_EQ(frame.calls[0].room, c.room);
    }
}

TEST_F(RecordTest, RecordTextIsDroppedWhenTheFrameDecoderAddsNothing) {
    options.DisplayFlags = 2; // the B-protocol line too
    Open({ProTraceShortRecord(ProTrace{}, {0x02}), ProTraceShortRecord(ProTrace{}, {0x02})});
    Out shown = Next();
    // The stamp is written straight behind the closed line.
    EXPECT_EQ(shown.text, "HDLC_64kBit        Q921_LAPD         QX931_SIG     00:00:00.000 01 NT <frame>");
    frame.reply = "";
    Out dropped = Next();
    EXPECT_EQ(dropped.result, 2u);
    EXPECT_EQ(dropped.text, "");
    EXPECT_EQ(frame.calls.size(), 2u);

    // Without a frame decoder nothing is added either.
    Open({ProTraceShortRecord(ProTrace{}, {0x02})}, With::None);
    EXPECT_EQ(Next().text, "");
}

TEST_F(RecordTest, HandleListIsUpdatedBeforeTheFiltersDecide) {
    auto rec = [](uint32_t handle, uint16_t b2 = 8) {
        ProTrace p;
        p.handle = handle;
        p.b2 = b2;
        return ProTraceShortRecord(p, {0x02, 0x01});
    };
    Open({rec(1), rec(2), rec(1), rec(3)});
    for (int i = 0; i < 4; ++i) {
        const Out got = Next(kNone);
        EXPECT_EQ(got.result, 2u);
        EXPECT_EQ(got.text, "");
    }
    EXPECT_TRUE(frame.calls.empty());
    ASSERT_EQ(z->ListeAnzahlProt(), 3u);
    EXPECT_EQ(z->ListeAuslesenProt(1), 3u); // the most recently added first
    EXPECT_EQ(z->ListeAuslesenProt(2), 1u);
    EXPECT_EQ(z->ListeAuslesenProt(3), 2u);

    // A handle filter shows only its handle: the other record's text is emptied.
    Open({rec(7), rec(5)});
    EXPECT_EQ(Next(5).text, "");
    EXPECT_EQ(Next(5).text, "00:00:00.000 05 NT <frame>");
    EXPECT_EQ(frame.calls.size(), 1u);

    // The B2/B3 filter: Q.921 with D-channel decoding off is not shown.
    frame.calls.clear();
    options.SetQ921Level(0);
    options.SetDSS1Decoding(0);
    options.SetQ2931Level(0);
    Open({rec(1), rec(1, 2)});
    EXPECT_EQ(Next().text, "");
    EXPECT_EQ(Next().text, "00:00:00.000 01 NT <frame>"); // B2 2 is always shown
    ASSERT_EQ(frame.calls.size(), 1u);
    EXPECT_EQ(frame.calls[0].b2, 2);
}

TEST_F(RecordTest, ConversionTimeStaysLinearInTheNumberOfHandles) {
    // The same number of records, once on three channels in turn (every
    // record changes the handle) and once each on a channel of its own.
    constexpr uint32_t kRecords = 100000;
    auto convert = [&](uint32_t handles) {
        std::vector<Bytes> records;
        records.reserve(kRecords);
        for (uint32_t i = 0; i < kRecords; ++i) {
            ProTrace p;
            p.handle = i % handles + 1;
            records.push_back(ProTraceShortRecord(p, {0x02, 0x01}));
        }
        Open(records);
        // This thread's CPU time: what other work on the machine does to the
        // wall clock does not count.
        auto cpuNow = [] {
            timespec t{};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
            return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
        };
        const auto start = cpuNow();
        while (Next(kNone).result != 0) {}
        const auto took = cpuNow() - start;
        EXPECT_EQ(z->ListeAnzahlProt(), handles);
        EXPECT_EQ(z->ListeAuslesenProt(1), (kRecords - 1) % handles + 1); // the newest first
        EXPECT_EQ(z->ListeAuslesenProt(handles), handles < kRecords ? (kRecords - 1) % handles + 2 : 1);
        return std::chrono::duration_cast<std::chrono::milliseconds>(took).count();
    };
    const auto three = convert(3);
    const auto distinct = convert(kRecords);
    EXPECT_LT(distinct, 5 * three + 250) << "three handles: " << three << " ms, distinct: " << distinct << " ms";
}

TEST_F(RecordTest, CapiTraceDataIsSplitIntoWholeBlocks) {
    const Bytes first = TraceBuffer(11, {1, 2, 3, 4});
    const Bytes empty = TraceBuffer(12, {});
    // A block claiming 100 octets of which the record holds 4: not handed on.
    const Bytes cut = TraceBuffer(TraceBufferHeader{}, {9, 9, 9, 9}, 100);
    const Bytes record = CapiTraceRecord({first, empty, cut});

    struct Case {
        const char* name;
        uint32_t applFilter;
        uint16_t capi0;
        size_t calls;
        int applId;
    } cases[] = {{"all applications", kAll, 1, 2, -1},
                 {"one application", 7, 1, 2, 7},
                 {"no application", kNone, 1, 0, 0},
                 {"CAPI decoding off", kAll, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        capi.calls.clear();
        options.CapiDecoding[0] = c.capi0;
        options.CapiDecoding[1] = 0;
        Open({record});
        const Out got = Next(kAll, c.applFilter);
        EXPECT_EQ(got.result, 4u);
        EXPECT_EQ(got.text, "");
        ASSERT_EQ(capi.calls.size(), c.calls);
        if (c.calls == 0) continue;
        EXPECT_EQ(capi.calls[0].block, first);
        EXPECT_EQ(capi.calls[1].block, empty);
        EXPECT_EQ(capi.calls[0].applId, c.applId);
        EXPECT_EQ(capi.calls[0].capacity, sizeof text);
    }
}

TEST_F(RecordTest, CapiTraceDataWithoutBlocksOrWithItsDump) {
    Open({CapiTraceRecord({})});
    EXPECT_EQ(Next().text, " No capi data block found !");
    options.DisplayFlags = 4;
    Open({CapiTraceRecord({TraceBuffer(11, {'A'})})});
    EXPECT_EQ(Next().text, "Total Trace Data" + Row("0B000100 00000000 00000000 00000000 41", "................A"));
    EXPECT_EQ(capi.calls.size(), 1u);
}

TEST_F(RecordTest, LostTraceEntriesAreCounted) {
    ProTrace p;
    p.lost = 3;
    Open({CapiTraceRecord({}, 5), ProTraceRecord(p, {0x02}), R(0x0106, Fields().u16(4).u32(1).u32(0)),
          CapiTraceRecord({}, 6)});
    EXPECT_EQ(Next().text2, ""); // not before the source confirmed extended lost-trace information
    EXPECT_EQ(ls::core::Internals(*z).lostTotal, 0u);
    EXPECT_EQ(Next().text2, "  3 Lost Trace Information");
    Next();
    EXPECT_EQ(Next().text2, "  6 Lost Trace Information");
    EXPECT_EQ(ls::core::Internals(*z).lostTotal, 9u);
}

TEST_F(RecordTest, GuardTransactionContentGoesToTheCapiDecoder) {
    const Bytes message = {0x0C, 0x00, 0x01, 0x00, 0x80, 0x02};
    Bytes big(3100, 0x55);
    Open({R(0x0010, Fields().u32(1).u32(1), message), R(0x0210, Fields().u32(1).u32(0).u32(0), big)});
    Next();
    ASSERT_EQ(capi.calls.size(), 1u);
    EXPECT_EQ(capi.calls[0].block, TraceBuffer(11, message));
    EXPECT_EQ(capi.calls[0].applId, -1);
    Next();
    ASSERT_EQ(capi.calls.size(), 2u);
    EXPECT_EQ(capi.calls[1].block, TraceBuffer(11, Bytes(3000, 0x55))); // the buffer's 3000 octets
}

TEST_F(RecordTest, UnknownCommandsAreDumped) {
    // clang-format off
    struct Case {
        const char* name;
        Bytes record;
        uint16_t showMaint;
        uint32_t result;
        std::string text;
    } cases[] = {
        {"confirmation without a decoder", R(0x0105, {0x01, 0x00}), 1, 1,
         "Unknown message command: 0x05 | CONF\n fixedLength: 12 totalLength: 12 refNumber: 0\n" +
             Row("0100", "..")},
        {"unknown direction", R(0x0702, {'h', 'i'}, {'!'}), 1, 1,
         "Unknown message command: 0x02 | unknown direction: 07\n fixedLength: 12 totalLength: 13 refNumber: 0\n" +
             Row("686921", "hi!")},
        {"unknown code", R(0x0020, {0x41}), 1, 1,
         "Unknown message command: 0x20 | REQ\n fixedLength: 11 totalLength: 11 refNumber: 0\n" + Row("41", "A")},
        {"hidden", R(0x0105, {0x01, 0x00}), 0, 32, ""},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        options.SetShowMaintMessages(c.showMaint);
        Open({c.record});
        const Out got = Next();
        EXPECT_EQ(got.result, c.result);
        EXPECT_EQ(got.text, c.text);
    }
}

TEST_F(RecordTest, DumpsShowPasswordAndKeyAsZeros) {
    options.DisplayFlags = 1;
    Open({AuthentRequest(0x1, 1, "u", 0, "secret"),
          R(0x0106, Fields().u16(4).u32(4).u32(2).u32(0x11111111).u32(0x22222222))});
    const Out authent = Next();
    EXPECT_EQ(authent.text.find("736563"), std::string::npos);
    EXPECT_EQ(authent.text.find("sec"), std::string::npos);
    const Out key = Next();
    EXPECT_EQ(key.text,
              "Total Trace Data" + Row("04000400 00000200 00000000 00000000 0000", "..................") +
                  "\nMAINT_OPTIONAL_CONFIG | CONF\n fixedLength: 28 totalLength: 28 refNumber: 0 maintVersion: 2\n"
                  " optionLength: 4 \n optionsEnabled: 0x00000004\n  MAINT_OPTION_DES_CRYPT_ENABLE\n"
                  " used Formula: 2\n calculated DES-Key:");
}

TEST_F(RecordTest, ShortAndLyingRecords) {
    // A body cut short is retried once the file has grown.
    GrowingFile g(dir.File("live.cdm"));
    const Bytes record = R(0x00FF, Fields().u32(1));
    g.Append(Bytes(record.begin(), record.begin() + 12));
    z = std::make_unique<Ruzerov>(&options);
    ASSERT_EQ(z->SetDateinamen(g.Path().c_str()), 1);
    Out cut = Next();
    EXPECT_EQ(cut.result, 256u);
    EXPECT_EQ(cut.text, "Error loading data part (Unknown)");
    g.Append(Bytes(record.begin() + 12, record.end()));
    EXPECT_EQ(Next().text,
              "MAINT_GET_CAPABILITYS | REQ\n fixedLength: 14 totalLength: 14 refNumber: 0 maintVersion: 2\n"
              " Capability Type: 1");

    // A header whose body is not written yet at all is incomplete too: the
    // record is not lost once its body arrives.
    GrowingFile h(dir.File("live2.cdm"));
    h.Append(Bytes(record.begin(), record.begin() + 10));
    z = std::make_unique<Ruzerov>(&options);
    ASSERT_EQ(z->SetDateinamen(h.Path().c_str()), 1);
    EXPECT_EQ(Next().result, 256u);
    h.Append(Bytes(record.begin() + 10, record.end()));
    const Out whole = Next();
    EXPECT_EQ(whole.result, 1u);
    EXPECT_EQ(whole.text, "MAINT_GET_CAPABILITYS | REQ\n fixedLength: 14 totalLength: 14 refNumber: 0 maintVersion: 2\n"
                          " Capability Type: 1");

    // A totalLength below the fixedLength decodes nothing and stays in step.
    Bytes lying = MaintHeader(12, 20, 0x0104);
    PutU16(lying, 1);
    Open({lying, R(0x00FF, Fields().u32(2))});
    const Out refused = Next();
    EXPECT_EQ(refused.result, 0xFFFFFFFFu);
    EXPECT_EQ(refused.text, "");
    EXPECT_EQ(Next().result, 1u);

    // Trace data whose fixed part is shorter than its fields: they read as 0
    // and the frame is what follows the fixed part.
    Open({R(0x0202, Fields().u32(0x1000).u32(9), {0x02, 0x01})});
    EXPECT_EQ(Next().text, "00:00:00.000 09 TE <frame>");
    ASSERT_EQ(frame.calls.size(), 1u);
    EXPECT_EQ(frame.calls[0].b2, 0);
    EXPECT_EQ(frame.calls[0].data, (Bytes{0x02, 0x01}));
}

} // namespace
