#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>

#include "APICONVERT.h"
#include "Records.h"

// Builders for the CAPI messages that CAPI trace blocks carry, and for the
// blocks of a CAPI call trace around them.
//
//   Bytes m = CapiMessage(0x8202, 1, 7, 0x101).Word(1).Struct({0x81, '1'}).Build();
//   Bytes blk = MessageBlock(CapiMessage(0x8386).Word(3));
namespace ls::test {

// TRACE_BUFFER record types, as the CAPI decoder names them.
using CapiTraceType = APICONVERT::TraceRecordType;
using enum APICONVERT::TraceRecordType;

// 16-bit words one behind the other.
Bytes Words(std::initializer_list<uint16_t> words);

// A CAPI message: the 8-octet header, then what the calls append. A CAPI 2.0
// message starts its fixed part with the Controller/PLCI/NCCI address.
class CapiMessage {
public:
    explicit CapiMessage(uint16_t command, uint16_t applId = 1, uint16_t number = 2, uint32_t cid = 1);
    // A CAPI 1.1 message: the header alone.
    static CapiMessage Capi11(uint16_t command, uint16_t applId = 1, uint16_t number = 2);

    CapiMessage& Word(uint16_t w);
    CapiMessage& Dword(uint32_t d);
    CapiMessage& Octets(const Bytes& o);
    // A structure: one length octet up to 254, else 0xFF and a 16-bit length.
    CapiMessage& Struct(const Bytes& content);
    CapiMessage& Empty();
    // A total length field that claims something else than the size.
    CapiMessage& ClaimLength(uint16_t total);

    Bytes Build() const;

private:
    CapiMessage() = default;
    void Header(uint16_t command, uint16_t applId, uint16_t number);
    Bytes b_;
    int claim_ = -1;
};

// A block holding the message (type 11 for PUT_MESSAGE, 12 for GET_MESSAGE).
Bytes MessageBlock(const CapiMessage& m, uint16_t type = kPutMessage, TraceBufferHeader h = {});

// The blocks of a CAPI 2.0 call at register level: a PUT_MESSAGE call, the
// message and the return of 0, or the GET_MESSAGE equivalents.
std::vector<Bytes> PutMessage(const CapiMessage& m, uint16_t applId = 1);
std::vector<Bytes> GetMessage(const CapiMessage& m, uint16_t applId = 1);

// The blocks of one call of ApplID 1 at register level: REGISTER, LISTEN_REQ
// and its CONF, CONNECT_IND answered by CONNECT_RESP, CONNECT_ACTIVE_IND,
// CONNECT_B3_IND, a DATA_B3_IND with its data block and the DATA_B3_RESP,
// DISCONNECT_B3_IND, DISCONNECT_IND and its RESP, RELEASE.
std::vector<Bytes> CapiCallBlocks();

// The CAPI decoder's text forms: a label line (six blanks, the label cut or
// padded to 14, ": ", the value) and an octet list ("0AH " each, 14 to a
// line, the further lines under the first value).
std::string L(const std::string& label, const std::string& value = "");
std::string OctetList(const Bytes& octets);

// A structure list: each part with its one-octet length in front.
Bytes StructList(std::initializer_list<Bytes> structs);
// 32-bit values one behind the other.
Bytes Dwords(std::initializer_list<uint32_t> values);

// The CONNECT_IND of the full call: every parameter filled with the elements
// of a speech call (called 0x80 '456', calling 0x01 0x81 '123', subaddresses
// 0x80 0x50 '7' and 0x80 0x50 '12', BC 0x80 0x90 0xA3, LLC 0x88 0x90, HLC
// 0x91 0x81, Additional Info with channel 0x89, keypad "12" and sending
// complete, a second calling number 0x81 '030'); with `broadband` also a
// B-Connect Info.
CapiMessage FullConnectInd(bool broadband);

// The blocks of one whole call of ApplID 1 with every parameter of every
// message filled: LISTEN, the incoming call answered (CONNECT_IND, ALERT,
// CONNECT_RESP, CONNECT_ACTIVE), the B3 connection, INFO_IND with charging
// and a display, DATA_B3 both ways, SELECT_B_PROTOCOL, INFO_REQ, the clearing
// both ways, an outgoing CONNECT_REQ, RELEASE. With `broadband` the
// messages carry the broadband extension's parameters too.
std::vector<Bytes> CapiFullCallBlocks(bool broadband);

// The blocks of one call of ApplID 1 through the CAPI 1.1 interface (AX with
// the function in its high octet): REGISTER, LISTEN, the incoming call
// answered and connected, the B2 and B3 protocols selected, LISTEN_B3, the B3
// connection, DATA_B3 both ways with their data blocks, INFO_IND,
// GET_PARAMS, the clearing of B3 and of the call, RELEASE. PLCI 0x0101, NCCI
// 0x0201, Controller 1.
std::vector<Bytes> Capi11CallBlocks();

// The blocks of MANUFACTURER messages of ApplID 1: our own ID, QDL's
// (0x0051444C) with a READ_CONFIG_MEM request (unit 1, offset 16, size 32)
// and its confirmation (info 0, config data 11 22 33), an ACTIVATE_LAYER1
// indication (data 00 00) and its response, then a request of the ID "AVM!"
// with the data 01 02.
std::vector<Bytes> CapiManufacturerBlocks();

} // namespace ls::test
