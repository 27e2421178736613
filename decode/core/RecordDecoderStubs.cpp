#include "Ruzerov.h"

// Stand-ins for the record decoders until they are built: each reads the
// record's body whole, so the reader stays in step with the file, and decodes
// nothing.

namespace {

uint32_t ReadWhole(Ruzerov& r, uint8_t* record) {
    const uint16_t totalLength = uint16_t(record[2] | record[3] << 8);
    if (totalLength > Ruzerov::kHeaderSize) r.ReadBody(record + Ruzerov::kHeaderSize, totalLength - Ruzerov::kHeaderSize);
    return 0xFFFFFFFF;
}

} // namespace

uint32_t Ruzerov::ProtocolOutputFileMessage(uint8_t* record, const CallTexts&) { return ReadWhole(*this, record); }
uint32_t Ruzerov::ProtocolOutputMaintMessage(uint8_t* record, const CallTexts&) { return ReadWhole(*this, record); }
uint32_t Ruzerov::ProtocolOutputForeignRecord(uint8_t* record, const CallTexts&) { return ReadWhole(*this, record); }
