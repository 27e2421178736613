// CAPI 1.1 messages: every command word with its address fields, fixed
// fields and structures in both forms, the error texts, unknown words after
// a CAPI 1.1 header, and messages that run past their record.
#include <string>
#include <vector>

#include "CapiFixture.h"

namespace ls::test {
namespace {

std::string Right(const std::string& s, size_t w) { return std::string(w > s.size() ? w - s.size() : 0, ' ') + s; }

// The address fields a CAPI 1.1 message carries, as the tests fill them:
// PLCI 0x0101, NCCI 0x0201, Controller 1.
enum Address { kPlci, kNcci, kCtrl, kPlciCtrl, kNcciPlci, kPlciNcci };

struct AddressForm {
    Bytes octets;                   // from offset 8
    std::vector<std::string> lines; // detailed: Controller, PLCI, NCCI
    std::string cid;                // short: NCCI, PLCI, Controller
};

AddressForm FormOf(Address a) {
    const std::string ctrl = L("Controller", "1  "), plci = L("PLCI", "0101H"), ncci = L("NCCI", "0201H");
    switch (a) {
    case kPlci: return {{0x01, 0x01}, {plci}, "----0101--"};
    case kNcci: return {{0x01, 0x02}, {ncci}, "0201------"};
    case kCtrl: return {{0x01}, {ctrl}, "--------01"};
    case kPlciCtrl: return {{0x01, 0x01, 0x01}, {ctrl, plci}, "----010101"};
    case kNcciPlci: return {{0x01, 0x02, 0x01, 0x01}, {plci, ncci}, "02010101--"};
    case kPlciNcci: return {{0x01, 0x01, 0x01, 0x02}, {plci, ncci}, "02010101--"};
    }
    return {};
}

const std::string k20(20, ' ');
const uint8_t EE = 0xEE; // an octet no field reads

struct Case {
    uint16_t word;
    const char* name;
    Address address;
    Bytes body;                          // after the address fields
    std::vector<std::string> detailed;   // lines after the address lines
    std::string brief;                   // appended to the short header
    std::vector<std::string> briefLines; // lines after it
};

class Capi11Messages : public CapiTest {
protected:
    static Bytes Message(uint16_t word, Address a, const Bytes& body) {
        return CapiMessage::Capi11(word).Octets(FormOf(a).octets).Octets(body).Build();
    }
    static std::string Header(const std::string& name, size_t length, Address a) {
        std::string h =
            "    " + Pad(name, 16) + ": " + Pad(std::to_string(length), 4) + "ApplID : 0001H Number : 0002H";
        for (const auto& l : FormOf(a).lines) h += "\n" + l;
        return h;
    }
    static std::string ShortHeader(const std::string& name, size_t length, const std::string& cid) {
        return Pad(name, 16) + " (0001H,0002H," + Right(std::to_string(length), 4) + ")  CID=" + cid;
    }
};

TEST_F(Capi11Messages, EveryCommandWordWithItsFields) {
    // clang-format off
    const std::vector<Case> cases = {
        {0x0001, "RESET_B3_REQ", kNcci, {}, {}, "", {}},
        {0x0101, "RESET_B3_CONF", kNcci, Words({0}), {L("Info", "OK")}, "  Info   = 0000H", {}},
        {0x0201, "RESET_B3_IND", kNcci, {}, {}, "", {}},
        {0x0301, "RESET_B3_RESP", kNcci, {}, {}, "", {}},
        // BChannel at 9, the InfoMask at 12, the address structure's length at 19.
        {0x0002, "CONN_REQ", kCtrl, {0x83, EE, EE, 0x7F, 0, 0, 0, 0x01, 0x02, 0x35, 3, '1', '2', 0x23},
         {L("BChannel", "83H"), L("InfoMask", "0000007FH"), L("Outgoing", "01H"), L("Outgoing-Add", "02H"),
          L("EAZ", "'5'"), L("Destination Addr", "'12' 23H ")},
         "", {}},
        {0x0102, "CONN_CONF", kPlci, Words({0x3202}), {L("Info", "listen conflict")}, "  Info   = 3202H",
         {k20 + "listen conflict"}},
        // Controller at 10, the fields from 11, the caller's length at 15.
        {0x0202, "CONN_IND", kPlciCtrl, {0x07, 0x00, 0x0A, EE, 2, '0', '9'},
         {L("Requested", "07H"), L("Requested-Add", "00H"), L("EAZ", "0AH"), L("Caller Addr", "'09'")}, "", {}},
        {0x0302, "CONN_RESP", kPlci, {0x02}, {L("Reject", "02H")}, "  Reject = 02H", {}},
        // The octet after the PLCI is not read; an empty structure leaves its label alone.
        {0x0009, "CONN_INFO_REQ", kPlci, {EE, 0}, {L("Destination Addr")}, "", {}},
        {0x0109, "CONN_INFO_CONF", kPlci, Words({0x3490}), {L("Info", "network cause 90H")}, "  Info   = 3490H",
         {k20 + "network cause 90H"}},
        {0x0203, "CONN_ACT_IND", kPlci, {}, {L("Connected Addr", NP)}, "", {}},
        {0x0303, "CONN_ACT_RESP", kPlci, {}, {}, "", {}},
        {0x0004, "DISC_REQ", kPlci, {0x10}, {L("Cause", "10H")}, "", {}},
        {0x0104, "DISC_CONF", kPlci, Words({0}), {L("Info", "OK")}, "  Info   = 0000H", {}},
        {0x0204, "DISC_IND", kPlci, Words({0x3301}), {L("Info", "Error D-Channel-Layer 1")}, "  Info   = 3301H",
         {k20 + "Error D-Channel-Layer 1"}},
        {0x0304, "DISC_RESP", kPlci, {}, {}, "", {}},
        {0x0005, "LISTEN_REQ", kCtrl, {EE, EE, EE, 0x78, 0x56, 0x34, 0x12, 0xFF, 0x03, 0x01, 0x80},
         {L("InfoMask", "12345678H"), L("EAZMask", "03FFH"), L("SIMask", "8001H")}, "", {}},
        {0x0105, "LISTEN_CONF", kCtrl, {EE, 0x01, 0x10}, {L("Info", "registration error")}, "  Info   = 1001H",
         {k20 + "registration error"}},
        {0x0006, "GET_PARAM_REQ", kPlci, {}, {}, "", {}},
        // The connected address's length octet (18) follows the EAZ octet.
        {0x0106, "GET_PARAM_CONF", kPlciCtrl, {0x01, 0x02, 0x20, 0x02, 0x07, 0x00, 0x39, 3, '1', '2', '3'},
         {L("BChannel", "01H"), L("Info", "illegal PLCI"), L("B3LinkCount", "02H"), L("Service", "07H"),
          L("Service-Add", "00H"), L("EAZ", "'9'"), L("Connected Addr", "'123'")},
         "  Info   = 2002H", {k20 + "illegal PLCI"}},
        {0x0007, "INFO_REQ", kPlci, {EE, EE, 0x01, 0, 0, 0}, {L("InfoMask", "00000001H")}, "", {}},
        {0x0107, "INFO_CONF", kPlci, Words({0x3203}), {L("Info", "message not supported")}, "  Info   = 3203H",
         {k20 + "message not supported"}},
        // The info number at 10, one octet not read, the element's length at 13.
        {0x0207, "INFO_IND", kPlci, {0x08, 0x00, EE, 2, 0x80, 0x90},
         {L("Info number", "0008H"), L("Info element", "80H 90H ")}, "", {}},
        {0x0307, "INFO_RESP", kPlci, {}, {}, "", {}},
        // Total length 10: below the 12 the structure needs.
        {0x0008, "DATA_REQ", kPlci, {}, {L("User data", NP)}, "", {}},
        {0x0108, "DATA_CONF", kPlci, Words({0x1005}), {L("Info", "CAPI-queue full")}, "  Info   = 1005H",
         {k20 + "CAPI-queue full"}},
        {0x0208, "DATA_IND", kPlci, {EE, 3, 'A', 'B', 'C'}, {L("User data", "41H 42H 43H ")}, "", {}},
        {0x0308, "DATA_RESP", kPlci, {}, {}, "", {}},
        {0x0040, "SEL_B2_PROTO_REQ", kPlci, {0x07, 2, 0x01, 0x02}, {L("B2-Protocol", "07H"), L("DLPD", "01H 02H ")},
         "", {}},
        {0x0140, "SEL_B2_PROTO_CONF", kPlci, Words({0x3206}), {L("Info", "B2-Protocol not supported")},
         "  Info   = 3206H", {k20 + "B2-Protocol not supported"}},
        {0x0080, "SEL_B3_PROTO_REQ", kPlci, {0x02, 0}, {L("B3-Protocol", "ISO 8208"), L("NCPD")}, "", {}},
        {0x0180, "SEL_B3_PROTO_CONF", kPlci, Words({0}), {L("Info", "OK")}, "  Info   = 0000H", {}},
        {0x0081, "LISTEN_B3_REQ", kPlci, {}, {}, "", {}},
        {0x0181, "LISTEN_B3_CONF", kPlci, Words({0x310A}), {L("Info", "illegal Flags coding")}, "  Info   = 310AH",
         {k20 + "illegal Flags coding"}},
        {0x0082, "CONN_B3_REQ", kPlci, {EE, 1, 0x55}, {L("NCPI", "55H ")}, "", {}},
        {0x0182, "CONN_B3_CONF", kPlciNcci, Words({0x320C}), {L("Info", "NCPI not supported")}, "  Info   = 320CH",
         {k20 + "NCPI not supported"}},
        {0x0282, "CONN_B3_IND", kNcciPlci, {EE, 2, 0xAA, 0xBB}, {L("NCPI", "AAH BBH ")}, "", {}},
        {0x0382, "CONN_B3_RESP", kNcci, {0x00, 1, 0x11}, {L("Reject", "00H"), L("NCPI", "11H ")}, "  Reject = 00H", {}},
        {0x0283, "CONN_B3ACT_IND", kNcci, {EE, 0}, {L("NCPI")}, "", {}},
        {0x0383, "CONN_B3ACT_RESP", kNcci, {}, {}, "", {}},
        {0x0084, "DISC_B3_REQ", kNcci, {}, {L("NCPI", NP)}, "", {}},
        {0x0184, "DISC_B3_CONF", kNcci, Words({0x2003}), {L("Info", "illegal NCCI")}, "  Info   = 2003H",
         {k20 + "illegal NCCI"}},
        // The NCPI first, then the Info line.
        {0x0284, "DISC_B3_IND", kNcci, {0x05, 0x33, EE, 1, 0x01}, {L("NCPI", "01H "), L("Info", "Abort D-Channel-Layer 1")},
         "  Info   = 3305H", {k20 + "Abort D-Channel-Layer 1"}},
        {0x0384, "DISC_B3_RESP", kNcci, {}, {}, "", {}},
        {0x0085, "GET_B3PARAM_REQ", kNcci, {}, {}, "", {}},
        {0x0185, "GET_B3PARAM_CONF", kNcciPlci, Words({0x3204}), {L("Info", "PLCI is not active")}, "  Info   = 3204H",
         {k20 + "PLCI is not active"}},
        // Flags at 18, one octet after the handle.
        {0x0086, "DATA_B3_REQ", kNcci, {100, 0, 0x78, 0x56, 0x34, 0x12, 0x07, EE, 0x01, 0x00},
         {L("DataLength", "100  "), L("DataAddr", "1234:5678"), L("DataHandle", "07H"), L("Flags", "0001H")},
         "  Size   = 100   Hdl=07H", {}},
        {0x0186, "DATA_B3_CONF", kNcci, {0x07, EE, 0x0D, 0x32}, {L("DataHandle", "07H"), L("Info", "DataLength not supported")},
         "  Info   = 320DH Hdl=07H", {k20 + "DataLength not supported"}},
        {0x0286, "DATA_B3_IND", kNcci, {3, 0, 0x02, 0x00, 0x01, 0x00, 0xFF, EE, 0x00, 0x00},
         {L("DataLength", "3    "), L("DataAddr", "0001:0002"), L("DataHandle", "FFH"), L("Flags", "0000H")},
         "  Size   = 3     Hdl=FFH", {}},
        {0x0386, "DATA_B3_RESP", kNcci, {0x07}, {L("DataHandle", "07H")}, std::string(17, ' ') + "Hdl=07H", {}},
        {0x0287, "HANDSET_IND", kPlciCtrl, {0x01}, {L("Status", "01H")}, "", {}},
        {0x0387, "HANDSET_RESP", kPlci, {}, {}, "", {}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes m = Message(c.word, c.address, c.body);
        std::string detailed = kSep78 + "\n" + Header(c.name, m.size(), c.address);
        for (const auto& l : c.detailed) detailed += "\n" + l;
        detailed += "\n" + kSep78;
        EXPECT_EQ(Decode(m, kDetailed), detailed);
        std::string brief = ShortHeader(c.name, m.size(), FormOf(c.address).cid) + c.brief;
        for (const auto& l : c.briefLines) brief += "\n" + l;
        EXPECT_EQ(Decode(m, kShort), brief);
    }
}

TEST_F(Capi11Messages, ErrorTexts) {
    // clang-format off
    struct { uint16_t value; const char* text; } cases[] = {
        {0x0000, "OK"}, {0x1008, "deinstallation error"}, {0x2004, "illegal type"},
        {0x3101, "illegal B-Channel coding"}, {0x330C, "Reestablish B-Channel-Layer 3"},
        {0x3490, "network cause 90H"}, {0x3400, "network cause 00H"}, {0x4711, "unspecified code 4711H"},
        {0x1009, "unspecified code 1009H"}, {0xFFFF, "unspecified code FFFFH"},
    };
    // clang-format on
    char buffer[64];
    for (auto c : cases) EXPECT_STREQ(APICONVERT::GetCapi11ErrorText(c.value, buffer), c.text) << c.value;
}

TEST_F(Capi11Messages, UnknownWordsAfterACapi11HeaderAreNamedMsg11) {
    Make(kShort);
    Clear();
    const Bytes conf = Message(0x0102, kPlci, Words({0}));
    Feed(Rec(kPutMessage, conf));
    Feed(Rec(kPutMessage, CapiMessage::Capi11(0x0003).Word(0x0101).Build())); // no such message
    Feed(Rec(kPutMessage, CapiMessage(0x8006).Build()));                      // nor this CAPI 2.0 one
    Feed(Rec(kPutMessage, CapiMessage(0x8304).Build()));                      // a CAPI 2.0 header again
    Feed(Rec(kPutMessage, CapiMessage::Capi11(0x0003).Build()));
    // clang-format off
    EXPECT_EQ(Flushed(), Lines({ShortHeader("CONN_CONF", 12, "----0101--") + "  Info   = 0000H",
                                ShortHeader("MSG11 (0x0003)", 10, "----------"),
                                ShortHeader("MSG11 (0x8006)", 12, "----------"),
                                "DISC_RESP        (0001H,0002H,  12)  CID=0000 00 01",
                                "MSG20 (0x0003)   (0001H,0002H,   8)  CID=0000 00 00"}));
    // clang-format on
    // The detailed CAPI 1.1 header of an unknown word has no address lines.
    Make({1, 1, 0, 0, 0, 0, 0});
    Clear();
    Feed(Rec(kPutMessage, conf));
    Clear();
    Feed(Rec(kPutMessage, CapiMessage::Capi11(0x0003).Word(0x0101).Build()));
    EXPECT_EQ(Flushed(), Lines({kSep78, "    MSG11 (0x0003)  : 10  ApplID : 0001H Number : 0002H", kSep78, kSep78}));
}

TEST_F(Capi11Messages, NothingPastTheRecordIsRead) {
    // A structure whose length octet claims more than the record holds is
    // reported with the octets that are there, whatever the total length says.
    const Bytes info =
        CapiMessage::Capi11(0x0207).Word(0x0101).Word(8).Octets({EE, 10, 0x80, 0x90}).ClaimLength(40).Build();
    // clang-format off
    EXPECT_EQ(Decode(info, kDetailed),
              Lines({kSep78, Header("INFO_IND", 40, kPlci), L("Info number", "0008H"), L("Info element"),
                     L("", "Too short length for struct"), L("", "needed : 10   possible : 3    Data :0AH 80H 90H "),
                     kSep78}));
    // clang-format on
    // The same for a digit structure.
    const Bytes act = CapiMessage::Capi11(0x0203).Word(0x0101).Octets({EE, 5, '1'}).Build();
    EXPECT_EQ(Decode(act, kDetailed), Lines({kSep78, Header("CONN_ACT_IND", 13, kPlci), L("Connected Addr"),
                                             L("", "Too short length for struct"),
                                             L("", "needed : 5    possible : 2    Data :05H 31H "), kSep78}));

    // A record cut short: the fields it does not hold are left out, the
    // structure's label too when its length octet is missing.
    Bytes req = Message(0x0002, kCtrl, {0x83, EE, EE, 0x7F, 0, 0, 0, 0x01, 0x02, 0x35, 3, '1', '2', 0x23});
    req.resize(14);
    EXPECT_EQ(Decode(req, kDetailed), Lines({kSep78, Header("CONN_REQ", 23, kCtrl), L("BChannel", "83H"), kSep78}));
    Bytes data = Message(0x0086, kNcci, {100, 0, 0x78, 0x56, 0x34, 0x12, 0x07, EE, 0x01, 0x00});
    data.resize(12);
    EXPECT_EQ(Decode(data, kShort), ShortHeader("DATA_B3_REQ", 20, "0201------") + "  Size   = 100  ");
    // Past the record but inside the total length: left out, not "absent".
    Bytes ind = Message(0x0208, kPlci, {EE, 3, 'A', 'B', 'C'});
    ind.resize(11);
    EXPECT_EQ(Decode(ind, kDetailed), Lines({kSep78, Header("DATA_IND", 15, kPlci), kSep78}));
}

} // namespace
} // namespace ls::test
