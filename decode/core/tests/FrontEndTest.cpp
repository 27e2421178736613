/*
 * Drives a Ruzerov over small temporary files and checks the result code, the text and the file
 * position after each read. Records of .cdm files go through ProtocolOutputString and blocks of
 * .cap files through ProtocolOutputCAPString, both by way of the fixture's Next and NextCap. A
 * reader takes its options when it is constructed and needs a successful SetDateinamen before it
 * can read. Where the hand-over to the CAPI decoder matters, a fake is put in place before the
 * first read and its recorded calls are compared afterwards.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

#include "FrontEnd.h"
#include "Records.h"
#include "Ruzerov.h"
#include "TempFiles.h"

using namespace ls::test;

namespace {

// Serves two purposes: as a filter it lets everything through, and as a result it reports a
// failure such as no open file, a refused record or a read error.
constexpr uint32_t kAll = 0xFFFFFFFF;

// Records what the front end hands to the CAPI decoder.
struct FakeCapi : ls::CapiDecoderEntry {
    struct Call {
        Bytes block;
        uint16_t wholeLength;
        // Wider than the 16-bit id it holds, so that -1 cannot be mistaken for a real application
        // id.
        int applId; // -1: the unfiltered form
    };
    std::vector<Call> calls;
    int setCapiDecodingCalls = 0;
    std::vector<uint32_t> applIds;

    // The octets are copied, so that a test can compare the blocks after further reads.
    void PrintTraceBuffer(const uint8_t* r, uint16_t whole, char*, uint32_t) override {
        calls.push_back({Bytes(r, r + whole), whole, -1});
    }
    void PrintTraceBuffer(const uint8_t* r, uint16_t whole, char*, uint32_t, uint16_t applId) override {
        calls.push_back({Bytes(r, r + whole), whole, applId});
    }
    // Counts the calls and insists on capture 1 and reset 0 in each of them;
    // ConstructionAndOptions checks when the call is made at all.
    void SetCapiDecoding(const ZOLMProtokollDekodieren*, uint16_t capture, uint16_t reset) override {
        EXPECT_EQ(capture, 1);
        EXPECT_EQ(reset, 0);
        ++setCapiDecodingCalls;
    }
    void FlushPending(char*, uint32_t) override {}
    uint32_t ApplIdCount() override { return uint32_t(applIds.size()); }
    // Positions count from 1, so position 2 is applIds[1]. Position 0 and those past the end give
    // the value that means "no entry".
    uint32_t ApplIdAt(uint32_t pos) override {
        return pos >= 1 && pos <= applIds.size() ? applIds[pos - 1] : 0xFFFFFFFF;
    }
};

struct Call {
    uint32_t result;
    std::string text;
};

class FrontEnd : public ::testing::Test {
protected:
    TempDir dir;
    ZOLMProtokollDekodieren options; // defaults: ShowMaintMessages 1
    char text[30000];
    char text2[30000];
    char text3[30000];

    Call Next(Ruzerov& r, uint32_t cap = sizeof text) {
        // The front end appends to the text it finds in the buffer, so the buffers must be emptied
        // before each call or the previous record's text would show up again.
        text[0] = text2[0] = text3[0] = 0;
        uint32_t res = r.ProtocolOutputString(kAll, kAll, text, cap, text2, sizeof text2, text3, sizeof text3);
        return {res, text};
    }
    Call NextCap(Ruzerov& r, uint32_t applFilter = kAll) {
        text[0] = 0;
        uint32_t res = r.ProtocolOutputCAPString(text, sizeof text, applFilter);
        return {res, text};
    }
};

// The shortest complete record: a header of 10 octets whose total length of 10 says that nothing
// follows.
Bytes Connect() { return MaintHeader(10, 10, ls::command::kConnectMsg); }

} // namespace

TEST_F(FrontEnd, ReadsHeaderOnlyRecordsAndShortHeaders) {
    // clang-format off
    struct Case {
        const char* name;
        Bytes file;
        uint16_t showMaint;
        std::vector<Call> calls;
    } cases[] = {
        {"empty file", {}, 1, {{0, ""}}},
        {"connect marker shown", Connect(), 1, {{128, "ZOLM_CONNECT_MSG"}, {0, ""}}},
        {"connect marker hidden", Connect(), 0, {{128, ""}, {0, ""}}},
        {"header-only trace data", MaintHeader(10, 10, kProTraceDataInd), 1,
         {{1024, "Header with no data found !!!"}, {0, ""}}},
        {"header-only shown without maintenance texts", MaintHeader(10, 10, 0x0105), 0,
         {{1024, "Header with no data found !!!"}, {0, ""}}},
        // A totalLength below 10 is refused; its 10 bytes stay consumed.
        {"totalLength below 10", Concat({MaintHeader(9, 9, kProTraceDataInd), Connect()}), 1,
         {{kAll, ""}, {128, "ZOLM_CONNECT_MSG"}, {0, ""}}},
        {"header cut short", Bytes{2, 0, 10, 0, 10}, 1,
         {{256, "Error loading data header"}, {256, "Error loading data header"}}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The setting has to be made before the reader is constructed on the next line, because
        // the reader works on its own copy of the options.
        options.SetShowMaintMessages(c.showMaint);
        Ruzerov r(&options);
        ASSERT_EQ(r.SetDateinamen(dir.Write("t.cdm", c.file).c_str()), 1);
        for (const Call& want : c.calls) {
            Call got = Next(r);
            EXPECT_EQ(got.result, want.result);
            EXPECT_EQ(got.text, want.text);
        }
    }
}

TEST_F(FrontEnd, ShortHeaderKeepsThePositionUntilTheFileHasGrown) {
    GrowingFile g(dir.File("live.cdm"));
    Ruzerov r(&options);
    ASSERT_EQ(r.SetDateinamen(g.Path().c_str()), 1);
    EXPECT_EQ(Next(r).result, 0u); // nothing written yet

    const Bytes marker = Connect();
    // Four of the ten header octets are in the file: the reader reports 256 and goes back to the
    // start of the header.
    g.Append(Bytes(marker.begin(), marker.begin() + 4));
    EXPECT_EQ(Next(r).result, 256u);
    EXPECT_EQ(Next(r).result, 256u); // read again from the same place
    g.Append(Bytes(marker.begin() + 4, marker.end()));
    Call c = Next(r);
    EXPECT_EQ(c.result, 128u);
    EXPECT_EQ(c.text, "ZOLM_CONNECT_MSG");
    EXPECT_EQ(Next(r).result, 0u);
    // Reaching the end is not final: a record appended after a result of 0 is found by the next
    // call.
    g.Append(MaintHeader(10, 10, 0x0202));
    EXPECT_EQ(Next(r).result, 1024u);
}

TEST_F(FrontEnd, RecordsWithBodiesAreReadWholeAndInStep) {
    // A maintenance record, a file message, an oversized record and a file
    // message of an unknown command, each followed by a marker that must be
    // read as the next record.
    Bytes big = MaintHeader(65000, 10, 0x0105);
    // 65000 still fits the 16-bit total length, so the header is valid and the record is refused
    // for its size alone.
    big.resize(65000, 0xEE);
    // clang-format off
    const Bytes file = Concat({
        ProTraceRecord(ProTrace{}, Bytes{0x02, 0x01, 0x01, 0x7F}), Connect(),
        MaintRecord(ls::command::kEndMsg, Bytes(42, 0)), Connect(),
        big, Connect(),
        MaintRecord(0xF123, Bytes(100, 0xFF)), Connect(),
    });
    // clang-format on
    Ruzerov r(&options);
    ASSERT_EQ(r.SetDateinamen(dir.Write("t.cdm", file).c_str()), 1);
    // Each round reads one record and the marker behind it. The marker comes back as 128 only if
    // the body before it was consumed to its last octet, also for the record refused in round 2.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        Call rec = Next(r);
        if (i == 2) {
            EXPECT_EQ(rec.result, kAll);
            EXPECT_EQ(rec.text, "Error loading data part (record of 65000 bytes is too long)");
        }
        EXPECT_EQ(Next(r).result, 128u);
    }
    EXPECT_EQ(Next(r).result, 0u);
}

TEST_F(FrontEnd, TextsAreJoinedAndCutAtTheCapacity) {
    Ruzerov r(&options);
    ASSERT_EQ(r.SetDateinamen(dir.WriteCdm({Connect(), Connect(), Connect()}).c_str()), 1);
    // Text already in the buffer is kept, and the new text follows it after a line feed.
    strcpy(text, "before");
    EXPECT_EQ(r.ProtocolOutputString(kAll, kAll, text, sizeof text, text2, sizeof text2, text3, sizeof text3), 128u);
    EXPECT_STREQ(text, "before\nZOLM_CONNECT_MSG");

    // A capacity of 10 holds nine characters and the NUL; nothing beyond is touched.
    memset(text, 'x', 20);
    // Cuts the text to empty but leaves the x at index 10, the first octet beyond a capacity of
    // 10, so that an overrun would be seen.
    text[0] = 0;
    EXPECT_EQ(r.ProtocolOutputString(kAll, kAll, text, 10, text2, sizeof text2, text3, sizeof text3), 128u);
    EXPECT_EQ(std::string(text), "ZOLM_CONN");
    EXPECT_EQ(text[10], 'x');
    // A capacity of 0 leaves no room even for the NUL, yet the record is read and reported as
    // usual.
    EXPECT_EQ(r.ProtocolOutputString(kAll, kAll, text, 0, text2, 0, text3, 0), 128u);
}

TEST_F(FrontEnd, WithoutAFileNothingIsDecoded) {
    Ruzerov r(&options);
    EXPECT_EQ(Next(r).result, kAll);
    EXPECT_EQ(NextCap(r).result, kAll);
}

TEST_F(FrontEnd, SetDateinamenOpensOnceAndKeepsTheFirstFile) {
    Ruzerov r(&options);
    // Three refusals in a row leave the object unopened and still able to open a file later.
    EXPECT_EQ(r.SetDateinamen(""), 0);
    EXPECT_EQ(r.SetDateinamen(nullptr), 0);
    EXPECT_EQ(r.SetDateinamen(dir.File("missing.cdm").c_str()), 0);
    const std::string first = dir.WriteCdm({Connect()}, "a.cdm");
    // The second file holds a record with a different result, 1024 instead of 128, so the result
    // alone tells which file is being read.
    const std::string second = dir.WriteCdm({MaintHeader(10, 10, 0x0202)}, "b.cdm");
    EXPECT_EQ(r.SetDateinamen(first.c_str()), 1);
    EXPECT_EQ(r.SetDateinamen(second.c_str()), 1);
    // While a file is open the name is not looked at: even an empty one reports success.
    EXPECT_EQ(r.SetDateinamen(""), 1);
    EXPECT_EQ(Next(r).result, 128u); // still the first file
    // Closing brings back the state without a file: reads fail with kAll, and the next name is
    // opened again.
    r.CloseDatei();
    EXPECT_EQ(Next(r).result, kAll);
    EXPECT_EQ(r.SetDateinamen(second.c_str()), 1);
    EXPECT_EQ(Next(r).result, 1024u);
}

TEST_F(FrontEnd, SetDateinamenOpensOnlyWhatCanBeReadAsATraceFile) {
    const std::string fifo = dir.File("fifo");
    // An ordinary open of a FIFO for reading waits until a writer comes. None does here, so a
    // reader that opened it that way would hang the test.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string socketPath = dir.File("socket");
    const int s = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The address was zeroed, so copying at most one octet less than the field's size leaves the
    // path terminated.
    strncpy(addr.sun_path, socketPath.c_str(), sizeof addr.sun_path - 1);
    // Binding is what creates the socket's entry in the directory; the socket need not listen for
    // that.
    ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    for (const std::string& refused : {dir.Path(), std::string("/dev/null"), fifo, socketPath}) {
        Ruzerov r(&options);
        EXPECT_EQ(r.SetDateinamen(refused.c_str()), 0) << refused;
        EXPECT_EQ(Next(r).result, kAll) << refused;
    }
    close(s);

    // A file a recorder is still writing is a regular file like any other.
    GrowingFile g(dir.File("live.cdm"));
    Ruzerov r(&options);
    EXPECT_EQ(r.SetDateinamen(g.Path().c_str()), 1);
    // An empty regular file opens and simply has nothing to read yet, unlike the refused names
    // above, which leave the reader without a file.
    EXPECT_EQ(Next(r).result, 0u);
}

TEST_F(FrontEnd, AReadErrorIsReportedOnceThenTheFileHasEnded) {
    // A regular file whose first page cannot be read.
    const std::string reason = "Error reading the trace file: " + std::string(strerror(EIO));
    for (const bool cap : {false, true}) {
        SCOPED_TRACE(cap ? ".cap" : ".cdm");
        Ruzerov r(&options);
        // On Linux this file shows the process's own memory. Address 0 is not mapped, so opening
        // succeeds and the first read fails with EIO.
        ASSERT_EQ(r.SetDateinamen("/proc/self/mem"), 1);
        Call c = cap ? NextCap(r) : Next(r);
        EXPECT_EQ(c.result, kAll);
        EXPECT_EQ(c.text, reason);
        // After the error both readers behave as at the end of a file, so a caller that loops
        // until it gets 0 comes to a stop.
        for (int i = 0; i < 2; ++i) {
            c = cap ? NextCap(r) : Next(r);
            EXPECT_EQ(c.result, 0u);
            EXPECT_EQ(c.text, "");
        }
    }
}

TEST_F(FrontEnd, CapiBlocksAreHandedOnWholeOnly) {
    const Bytes whole = TraceBuffer(11, Bytes{1, 2, 3, 4, 5});
    const Bytes empty = TraceBuffer(13, Bytes{});
    // One octet above the limit of 3000, with all its data present, so the length alone causes the
    // refusal.
    const Bytes over = TraceBuffer(TraceBufferHeader{}, Bytes(3001, 0x55));
    Bytes cut = TraceBuffer(TraceBufferHeader{}, Bytes{9, 9, 9}, 8); // claims 8, holds 3

    FakeCapi capi;
    Ruzerov r(&options);
    ls::core::Internals(r).ReplaceDecoders(nullptr, &capi);
    ASSERT_EQ(r.SetDateinamen(dir.WriteCap({whole, empty, over, whole, cut}).c_str()), 1);

    EXPECT_EQ(NextCap(r).result, 4u);
    // An application filter selects the second form of PrintTraceBuffer, which is why the second
    // recorded call carries id 7 and the first one -1.
    EXPECT_EQ(NextCap(r, 7).result, 4u);
    Call c = NextCap(r);
    EXPECT_EQ(c.result, kAll);
    EXPECT_EQ(c.text, "Error loading data part (data length 3001 is above 3000)");
    EXPECT_EQ(NextCap(r).result, 4u); // the block behind the long one, read in step
    // Cut short: not handed on, and read again from its start by the next
    // call, as a block the writer has not finished.
    for (int i = 0; i < 2; ++i) {
        c = NextCap(r);
        EXPECT_EQ(c.result, 256u);
        EXPECT_EQ(c.text, "Error loading data part (CAPI Trace Buffer)");
    }

    // Five blocks were written and three handed on: the overlong and the incomplete one never
    // reach the decoder.
    ASSERT_EQ(capi.calls.size(), 3u);
    EXPECT_EQ(capi.calls[0].block, whole);
    // The whole length includes the header: 16 octets plus 5 of data.
    EXPECT_EQ(capi.calls[0].wholeLength, 21);
    EXPECT_EQ(capi.calls[0].applId, -1);
    EXPECT_EQ(capi.calls[1].block, empty);
    EXPECT_EQ(capi.calls[1].applId, 7);
    EXPECT_EQ(capi.calls[2].block, whole);
}

TEST_F(FrontEnd, CapiHeaderCutShortIsRetriedAndDataIsDumpedOnRequest) {
    GrowingFile g(dir.File("live.cap"));
    // Turns on the data dump; without it the text would not hold the dump expected below.
    options.ToggleDisplayFlags(1);
    Ruzerov r(&options);
    ls::core::Internals(r).ReplaceDecoders(nullptr, nullptr);
    ASSERT_EQ(r.SetDateinamen(g.Path().c_str()), 1);
    const Bytes block = TraceBuffer(11, Bytes{0x41, 0x42, 0x01});
    // One octet short of the 16-octet header.
    g.Append(Bytes(block.begin(), block.begin() + 15));
    Call c = NextCap(r);
    EXPECT_EQ(c.result, 256u);
    EXPECT_EQ(c.text, "Error loading data header");
    g.Append(Bytes(block.begin() + 15, block.end()));
    c = NextCap(r);
    EXPECT_EQ(c.result, 4u); // no CAPI decoder: handled all the same
    EXPECT_EQ(c.text, "Total Trace Data"
                      "   414201" +
                          std::string(57 - 9, ' ') + "AB.\n");
    EXPECT_EQ(NextCap(r).result, 0u);
}

TEST_F(FrontEnd, ConstructionAndOptions) {
    {
        Ruzerov r(nullptr); // the values of a set built from no source
        // The fixture's options have this set to 1, so 0 shows that the values do not come from
        // there.
        EXPECT_EQ(r.GetShowMaintMessages(), 0);
        EXPECT_EQ(r.GetForumIEDecoding(), 1);
        EXPECT_EQ(r.GetAbsoluteTimeStamps(), 1);
        EXPECT_EQ(ls::core::Internals(r).lastHandle, 0xFFFFu);
        EXPECT_EQ(ls::core::Internals(r).programId, 0u);
        EXPECT_EQ(ls::core::Internals(r).lostTotal, 0u);
        // The decoders see the options through the context, and these are the reader itself by way
        // of its base class, not a separate copy.
        EXPECT_EQ(static_cast<ls::DecoderContext&>(r).Options(), static_cast<ZOLMProtokollDekodieren*>(&r));
        // Both decoders are created with the object; DSS1 is reached
        // through the frame decoder.
        ASSERT_NE(static_cast<ls::DecoderContext&>(r).FrameDecoder(), nullptr);
        EXPECT_NE(static_cast<ls::DecoderContext&>(r).CapiDecoder(), nullptr);
        EXPECT_NE(static_cast<ls::DecoderContext&>(r).Dss1(), nullptr);
        EXPECT_EQ(static_cast<ls::DecoderContext&>(r).Dss1(),
                  static_cast<ls::DecoderContext&>(r).FrameDecoder()->Dss1());
    }
    options.SetQ921Level(255);
    options.ToggleDisplayFlags(5);
    options.CapiDecoding[6] = 77;
    Ruzerov r(&options);
    // Compares the whole option set octet by octet, so a field left out of the copy would be
    // noticed, not just the three changed above.
    EXPECT_EQ(memcmp(static_cast<ZOLMProtokollDekodieren*>(&r), &options, sizeof options), 0);

    FakeCapi capi;
    ls::core::Internals(r).ReplaceDecoders(nullptr, &capi);
    r.ProtoDekodierer(nullptr); // back to the no-source values; the CAPI decoder is not told
    EXPECT_EQ(r.GetQ921Level(), 1);
    EXPECT_EQ(r.GetShowMaintMessages(), 0);
    EXPECT_EQ(capi.setCapiDecodingCalls, 0);
    // Unlike the null call, a real source is also passed on to the CAPI decoder, once.
    r.ProtoDekodierer(&options);
    EXPECT_EQ(r.GetQ921Level(), 255);
    EXPECT_EQ(r.GetDisplayFlags(), 5);
    EXPECT_EQ(capi.setCapiDecodingCalls, 1);
}

TEST_F(FrontEnd, ListsAndVersionTexts) {
    Ruzerov r(&options);
    EXPECT_EQ(r.ListeAnzahlProt(), 0u);
    // The list is empty, so position 0 and position 1 both give "no entry".
    EXPECT_EQ(r.ListeAuslesenProt(0), kAll);
    EXPECT_EQ(r.ListeAuslesenProt(1), kAll);
    EXPECT_EQ(r.ListeAnzahlCapi(), 0u);
    EXPECT_EQ(r.ListeAuslesenCapi(1), kAll);
    FakeCapi capi;
    capi.applIds = {3, 0x1234};
    ls::core::Internals(r).ReplaceDecoders(nullptr, &capi);
    EXPECT_EQ(r.ListeAnzahlCapi(), 2u);
    EXPECT_EQ(r.ListeAuslesenCapi(2), 0x1234u);
    EXPECT_EQ(r.ListeAuslesenCapi(3), kAll);

    r.ApplikationsVersion("v2.1 (rev.06)b 1 and a long tail");
    EXPECT_STREQ(ls::core::Internals(r).appVersion, "v2.1 (rev.06)b 1 an"); // 19 characters

    char t[64] = "x";
    uint8_t info[284];
    // The fill pattern makes it visible that the call clears the block up to its last octet, index
    // 283, although there is no information to deliver.
    memset(info, 0xAA, sizeof info);
    r.GetModulVersionInformation(t, info, sizeof t);
    EXPECT_STREQ(t, "x\n No version information available");
    EXPECT_EQ(info[10], 0);
    EXPECT_EQ(info[283], 0);
    // Both pointers may be null; the call just has to return.
    r.GetModulVersionInformation(nullptr, nullptr);
}
