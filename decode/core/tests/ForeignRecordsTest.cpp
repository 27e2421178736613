// Files of the foreign trace device: its records and the layer-2 frames they
// hand to the frame decoder.
#include <string>

#include "RecordFixture.h"

using namespace ls::test;

namespace {

// Packs one device record. The mark '>' arrives at the frame decoder as direction 0x1000 and '<'
// as 0, which the checks on frame.calls rely on.
Bytes Device(uint8_t type, const Bytes& content, char dir1 = '>') {
    DeviceRecord d;
    d.type = type;
    d.dir1 = dir1;
    d.content = content;
    return ForeignRecord(d);
}

TEST_F(RecordTest, ForeignDeviceFileDecodes) {
    BeginInfo begin;
    // The begin record must come first in the file: program 4 in it makes the reader take the
    // records behind it as device records.
    begin.program = 4;
    // Layer-2 records: an octet, the real message length, the kept frame
    // octets and one closing octet.
    const Bytes dchannel = Device(4, {0, 0, 0, 0x02, 0x01, 0x01, 0x7F, 0});
    // The length is stored low octet first: 0x2C, 0x01 is 300, while three frame octets are kept,
    // so the text must carry the notice. In dchannel the length is 0 and no notice is expected.
    const Bytes x25 = Device(5, {0, 0x2C, 0x01, 0x10, 0x20, 0x30, 0}, '<');
    Bytes tooShort = MaintHeader(20, 10, 0x0001); // a device record of 10 octets
    tooShort.resize(20, 0);
    // Builds the expected start of a line. The number is 13 plus the count of content octets: 8
    // octets in dchannel give 21, a single octet gives 14.
    auto head = [](int n, const char* dirs) {
        return std::string(n < 10 ? "   " : "  ") + std::to_string(n) + "     1 261215-07:30:05,1 " + dirs + " ";
    };
    options.SetShowMaintMessages(0);
    Open({BeginRecord(begin), dchannel, x25, Device(8, {0}), Device(3, {'h', 'e', 'l', 'l', 'o'}),
          Device(2, {0, 5, 0, 'a', 'b', 'c', 0}), Device(1, {0, 0xFF, 0xFF, 2, 0, 3, 0, 'p', 'r', 'o', 'c', 0}),
          Device(7, {0, 1, 0, 2, 0, 0}), Device(12, {0}), tooShort, EndRecord(EndInfo{})});
    EXPECT_EQ(Next().result, 8u);
    struct Want {
        uint32_t result;
        std::string text;
    } wants[] = {
        {64, head(21, ">  ") + "<frame>"},
        {64, head(20, "<  ") + "\nData block too short! Real message length 300 transmitted data only 3 !<frame>"},
        {64, head(14, ">  ") + "LOST_ENTRIES"},
        {64, head(18, ">  ") + "hello"},
        {64, head(20, ">  ") + "abc 5 5H"},
        {64, head(25, ">  ") + "Error: 2 State: 3 Value: -1/FFFFFFFFH Proc: proc"},
        {64, head(19, ">  ") + "circuit:     1  circuit status:     2 "},
        {64, "12 Unknown VIRLAN Type" + Row("0C0E0100 1A0C0F07 1E05013E 2000", "...........> .")},
        {64, "Too short for Virlan Msg! Length: 10"},
        {16, " Normal successful clearing\n Sessiontime: 08:15:00\nLost trace entries!\n"
             "(c) Tavrin ZOLM. All rights reserved.\nEnd of trace... "},
    };
    int i = 0;
    for (const Want& w : wants) {
        SCOPED_TRACE(i++);
        const Out got = Next();
        EXPECT_EQ(got.result, w.result);
        EXPECT_EQ(got.text, w.text);
    }
    // Of the device records above, just types 4 and 5 reach the frame decoder; the others are
    // turned into text by the front end itself.
    ASSERT_EQ(frame.calls.size(), 2u);
    const FakeFrame::Call& d = frame.calls[0];
    EXPECT_EQ(d.b2, 8);
    EXPECT_EQ(d.b3, 0xC001);
    EXPECT_EQ(d.layer2Flags, 1u);
    EXPECT_EQ(d.direction, 0x1000u);
    EXPECT_EQ(d.data, (Bytes{0x02, 0x01, 0x01, 0x7F}));
    EXPECT_EQ(d.tailLength, 0);
    EXPECT_EQ(d.frameLength, 0);
    // The room is what the line start leaves of the 30000 octets: 33 characters are written, so
    // 29967 remain.
    EXPECT_EQ(d.room, 30000u - uint32_t(head(21, ">  ").size()));
    const FakeFrame::Call& x = frame.calls[1];
    EXPECT_EQ(x.b3, 2);
    EXPECT_EQ(x.direction, 0u);
    EXPECT_EQ(x.data, (Bytes{0x10, 0x20, 0x30}));
}

TEST_F(RecordTest, ForeignDeviceRecordOptions) {
    BeginInfo begin;
    begin.program = 4;
    // With these two settings a line starts with the type's name, padded to 14 columns, in place
    // of length and time.
    options.DisplayFlags = 2;
    options.SetTimeStampFormat(0);
    // The device record claims 200 octets; only those the record holds are read.
    DeviceRecord lying;
    lying.type = 3;
    lying.ownLength = 200;
    lying.content = {'h', 'i'};
    Open({BeginRecord(begin), Device(4, {0, 0, 0, 0x02, 0}), ForeignRecord(lying), Device(0, {0})});
    Next();
    EXPECT_EQ(Next().text, "D_KANAL_L2    \n >   <frame>");
    EXPECT_EQ(Next().text, "TEXT_STRING   \n >   hi");
    EXPECT_EQ(Next().text, "EMPTY          >   EMPTY");

    // Without program 4, command word 1 is an authentication request.
    Open({AuthentRequest(0, 1, "u", 0)});
    EXPECT_EQ(Next().result, 1u);
}

} // namespace
