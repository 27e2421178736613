#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "ByteReader.h"

// The recorder's in-memory CAPI 2.0 message and the functions that read and
// write its parameters in place. A message is the 8-octet header (total
// length, ApplID, command, subcommand, message number), the fixed-size
// fields of its command, then a list of structs; a struct may itself hold
// fixed-size fields and further structs. Structs are addressed by a path of
// 1-based indices, one to five deep: {5} is parameter 5, {5, 2} the second
// struct inside parameter 5 (after its fixed part).
//
//   CapiRequest m(applId, 0x8002, number, controller);   // CONNECT_REQ
//   m.SetStruct({1}, called, calledLength);
//   m.SetStruct({5, 2}, b2Config, b2Length);             // B protocol's B2 configuration
//   if (m.Failed()) return info::kIllegalParameterCoding;
//
// Every read is bounded by the message's length and its buffer, every write
// by the buffer's capacity: an edit that would not fit is refused, leaves the
// message as it was and marks it failed.
namespace ls::capi {

// Subcommands.
inline constexpr uint8_t kReq = 0x80, kConf = 0x81, kInd = 0x82, kResp = 0x83;

// Command words (command in the low octet, subcommand in the high one).
namespace cmd {
inline constexpr uint16_t kConnectReq = 0x8002, kConnectConf = 0x8102, kConnectInd = 0x8202, kConnectResp = 0x8302;
inline constexpr uint16_t kConnectActiveInd = 0x8203;
inline constexpr uint16_t kDisconnectReq = 0x8004, kDisconnectInd = 0x8204;
inline constexpr uint16_t kFacilityReq = 0x8080, kFacilityConf = 0x8180, kFacilityInd = 0x8280;
inline constexpr uint16_t kConnectB3Req = 0x8082, kConnectB3Conf = 0x8182, kConnectB3Ind = 0x8282;
inline constexpr uint16_t kConnectB3ActiveInd = 0x8283;
inline constexpr uint16_t kDisconnectB3Req = 0x8084, kDisconnectB3Ind = 0x8284;
inline constexpr uint16_t kDataB3Req = 0x8086, kDataB3Conf = 0x8186, kDataB3Ind = 0x8286, kDataB3Resp = 0x8386;
inline constexpr uint16_t kManufacturerReq = 0x80FF, kManufacturerConf = 0x81FF;
} // namespace cmd

// Octets of a struct's length field and its content length (the u16 after
// an 0xFF escape); `room` octets are there, those beyond read as 0. 0 for null.
uint16_t CapiStructLength(const uint8_t* s, size_t room);
uint16_t CapiStructHeaderSize(const uint8_t* s, size_t room);

// A view of one struct: its length field and the content octets really
// there (a content that claims more than its container holds is cut to it).
// An absent struct is the shared empty struct (one octet 0).
class CapiStruct {
public:
    CapiStruct();
    // A ready struct in `room` octets (length field first).
    static CapiStruct At(const uint8_t* field, size_t room);

    const uint8_t* Field() const { return field_; }
    const uint8_t* Content() const { return field_ + header_; }
    uint16_t Length() const { return length_; }
    uint8_t HeaderSize() const { return header_; }
    // Field and content octets.
    uint16_t Size() const { return uint16_t(header_ + length_); }
    bool Empty() const { return length_ == 0; }
    // The content, read with every read bounded by it.
    ls::ByteReader Reader() const { return ls::ByteReader(Content(), length_); }
    uint16_t Word(size_t offset) const { return Reader().u16le_at(offset); }
    uint32_t Dword(size_t offset) const { return Reader().u32le_at(offset); }

private:
    friend class CapiMessage;
    CapiStruct(uint8_t* field, uint8_t header, uint16_t length) : field_(field), length_(length), header_(header) {}
    uint8_t* field_;
    uint16_t length_ = 0;
    uint8_t header_ = 1;
};

// ---- struct lists: a run of structs in `length` octets, indices 1-based

// The struct with the index, or the empty struct when the list is shorter.
// Walking it, each struct coded with the 0xFF escape whose length is at most
// 254 is rewritten in place into the one-octet form: the rest of the list
// moves down two octets and the list's last two octets become 0 (its length
// stays). Longer structs, and a length of 255, keep their escape.
CapiStruct FindStruct(uint8_t* list, size_t length, uint16_t index);
// Puts a struct with the content (`contentLength` octets; zeros for null
// content) at the index, replacing the struct there or appending empty
// structs up to it; the length field takes the one-octet form up to 254,
// else the escape. Answers the list's new length, or -1 when it would pass
// `capacity` (nothing changed). The content must not lie in the list.
long InsertStruct(uint8_t* list, size_t length, size_t capacity, const uint8_t* content, size_t contentLength,
                  uint16_t index);
// The same with `size` zero octets of content.
long InsertEmptyStruct(uint8_t* list, size_t length, size_t capacity, size_t size, uint16_t index);

// A path of struct indices, 1 to 5 deep.
using StructPath = std::initializer_list<uint16_t>;
inline constexpr size_t kMaxStructDepth = 5;

// A message laid over a buffer of `capacity` octets.
class CapiMessage {
public:
    CapiMessage(uint8_t* buffer, size_t capacity) : m_(buffer), capacity_(buffer ? capacity : 0) {}
    CapiMessage(const CapiMessage&) = delete;
    CapiMessage& operator=(const CapiMessage&) = delete;

    uint8_t* Data() { return m_; }
    const uint8_t* Data() const { return m_; }
    size_t Capacity() const { return capacity_; }

    // Header fields.
    uint16_t Length() const;
    uint16_t ApplId() const { return Word(2); }
    uint8_t Command() const { return Octet(4); }
    uint8_t Subcommand() const { return Octet(5); }
    uint16_t CommandWord() const { return Word(4); }
    uint16_t Number() const { return Word(6); }
    // The controller, PLCI or NCCI at offset 8.
    uint32_t Address() const { return Dword(8); }

    // Fixed-size fields by offset, read within the message's length (0
    // beyond it); writes within the capacity (refused beyond it, marking the
    // message failed).
    uint8_t Octet(size_t offset) const { return Held().at(offset); }
    uint16_t Word(size_t offset) const;
    uint32_t Dword(size_t offset) const { return Held().u32le_at(offset); }
    uint64_t Qword(size_t offset) const;
    void PutOctet(size_t offset, uint8_t v);
    void PutWord(size_t offset, uint16_t v);
    void PutDword(size_t offset, uint32_t v);
    void PutQword(size_t offset, uint64_t v);
    void PutOctets(size_t offset, const uint8_t* octets, size_t n);
    void SetLength(uint16_t length) { PutWord(0, length); }

    // Clears the buffer and writes the header, the address at offset 8 and
    // the length of the message up to its first parameter.
    void Begin(uint16_t applId, uint16_t commandWord, uint16_t number, uint32_t address);

    // Octets before the first struct parameter, header included.
    uint16_t FirstParameterOffset() const;
    // Octets of fixed-size fields inside the struct at the path (1-4 deep)
    // before its first inner struct; 0 for structs that have none.
    uint8_t FixedPart(StructPath path);

    // The struct at the path (1-5 deep); the empty struct when absent.
    // Reading may rewrite escaped lengths in place (see FindStruct).
    CapiStruct GetStruct(StructPath path);
    CapiStruct GetStruct(const uint16_t* path, size_t depth);
    uint16_t GetStructLength(StructPath path) { return GetStruct(path).Length(); }
    uint16_t GetStructHeaderSize(StructPath path) { return GetStruct(path).HeaderSize(); }

    // Puts a struct with the content at the path, creating the parameters
    // and structs before it as empty structs and missing fixed fields as
    // zeros, and rebuilding every enclosing struct and the message length.
    // Answers the struct as it now stands; on refusal the empty struct, the
    // message unchanged and Failed() true. Null content counts as empty.
    CapiStruct SetStruct(StructPath path, const uint8_t* content, size_t length);
    CapiStruct SetStruct(StructPath path, const CapiStruct& s) { return SetStruct(path, s.Content(), s.Length()); }
    // The same with `size` zero octets of content.
    CapiStruct ReserveStruct(StructPath path, size_t size);

    // True once an edit was refused.
    bool Failed() const { return failed_; }

private:
    ls::ByteReader Held() const;
    CapiStruct Get(const uint16_t* path, size_t depth);
    uint8_t Fixed(const uint16_t* path, size_t depth);
    CapiStruct Set(const uint16_t* path, size_t depth, const uint8_t* content, size_t length);
    bool Put(const uint16_t* path, size_t depth, const uint8_t* content, size_t length);
    bool Writable(size_t offset, size_t n);

    uint8_t* m_;
    size_t capacity_;
    bool failed_ = false;
};

// A message in a buffer of its own, for requests and responses.
inline constexpr size_t kRequestSize = 1024;

namespace detail {
struct RequestStorage {
    uint8_t bytes[kRequestSize] = {};
};
} // namespace detail

class CapiRequest : private detail::RequestStorage, public CapiMessage {
public:
    CapiRequest() : CapiMessage(bytes, kRequestSize) {}
    CapiRequest(uint16_t applId, uint16_t commandWord, uint16_t number, uint32_t address) : CapiRequest() {
        Begin(applId, commandWord, number, address);
    }
};

} // namespace ls::capi
