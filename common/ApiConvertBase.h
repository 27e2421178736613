#pragma once
#include <cstddef>
#include <cstdint>

// Knows how the parameters of a CAPI message are laid out: finds the n-th
// parameter of a message and the n-th structure inside an area of structures,
// reports structures that run past their container, and edits messages in
// place. Everything it prints goes through the three virtual operations; it
// holds no data.
//
// Message: 0 total length (2), 2 ApplID (2), 4 command (1), 5 subcommand (1),
// 6 number (2), from 8 the command's fixed part, then the parameters.
// Structure: a length octet (0..254) or 0xFF and a 16-bit length, then the
// content.
//
// Every read is bounded by the octets really there (`room`, `areaLength`),
// whatever a length field claims.
class ApiConvertBase {
public:
    static constexpr uint16_t kAbsent = 0xFFFF;  // not present
    static constexpr uint16_t kTooLong = 0xFFFE; // present, longer than its container (reported)

    ApiConvertBase() = default;
    virtual ~ApiConvertBase() = default;

    // Output of the derived decoder; the base versions print nothing.
    virtual void PrintText(uint16_t flags, const char* text) {}
    virtual void PrintLabel(const char* text) {}
    virtual void PrintStructLengthError(const uint8_t* data, uint16_t available, uint16_t wanted) {}

    // Octets of the command word's fixed part behind the 8-octet header.
    static uint16_t FixedPartLength(uint16_t commandWord);

    // Structure length fields; octets beyond `room` read as 0.
    static uint16_t StructLengthSize(const uint8_t* s, size_t room);
    static uint16_t StructLength(const uint8_t* s, size_t room);
    static uint16_t StructSize(const uint8_t* s, size_t room);

    // The index-th parameter (0 = the first) of the message whose octets
    // really held are `room`. Answers its content length with `out` on the
    // content; kAbsent when there is no such parameter or it runs past the
    // total length (nothing printed; `out` on the structure's length field, or
    // at the end of the message when the walk reached it inside the record).
    // A parameter inside the total length that runs past the octets really
    // held is reported and answered with kTooLong.
    // With `report` false nothing is printed (for a second look at a parameter
    // already reported).
    uint16_t FindParameter(const uint8_t* message, uint16_t room, uint16_t index, const uint8_t*& out,
                           bool report = true);

    // Walks the parameters from `first` on one after the other, at linear
    // cost; each step answers as FindParameter would for that index.
    struct ParameterCursor {
        const uint8_t* message = nullptr;
        uint32_t total = 0, held = 0, offset = 0;
    };
    ParameterCursor StartParameters(const uint8_t* message, uint16_t room, uint16_t first);
    uint16_t NextParameter(ParameterCursor& cursor, const uint8_t*& out, bool report = true);
    // The same for the structures of an area; `offset` starts at 0 after
    // SkipSubStructs.
    uint32_t SkipSubStructs(const uint8_t* area, uint16_t areaLength, uint16_t count);
    uint16_t NextSubStruct(const uint8_t* area, uint16_t areaLength, uint32_t& offset, const uint8_t*& out);

    // The index-th structure of an area of structures.
    uint16_t FindSubStruct(const uint8_t* area, uint16_t areaLength, uint16_t index, const uint8_t*& out);
    // FindSubStruct, and "Not part of message !" when the structure is absent.
    uint16_t GetSubStruct(const uint8_t* area, uint16_t areaLength, uint16_t index, const uint8_t*& out);

    // ---- editing, for programs that build messages. The message lives in a
    // buffer of `bufferSize` octets; only the one-octet length form is edited.
    // Each answers false and leaves the message as it was when the result
    // would not fit the buffer or the message is not well formed.

    // Appends an empty structure for every parameter 0..index that is missing.
    bool AddEmptyParameters(uint8_t* message, uint16_t bufferSize, uint16_t index);
    // The same inside an area of `areaCapacity` octets; answers the new length
    // (the old one when nothing could be added).
    uint16_t AddEmptySubStructs(uint8_t* area, uint16_t areaLength, uint16_t areaCapacity, uint16_t index);
    // Writes `structure` (length octet and content; an empty structure when
    // null) in place of parameter `index`, adding missing ones before it.
    bool SetParameter(uint8_t* message, uint16_t bufferSize, uint16_t index, const uint8_t* structure);
    // The same for structure `structIndex` inside parameter `paramIndex`; the
    // buffer behind the message is cleared.
    bool SetSubStruct(uint8_t* message, uint16_t bufferSize, uint16_t paramIndex, uint16_t structIndex,
                      const uint8_t* structure);

    // A party address as text into `out` (`capacity` bytes with the NUL).
    static char* FormatPartyAddress(char* out, size_t capacity, const uint8_t* address, uint16_t length);

private:
    static long EditPrologue(const uint8_t* message, uint16_t bufferSize, const uint8_t*& structure, uint32_t& newSize,
                             uint32_t& total, uint32_t& start);
};
