#include "SignallingDecoderBase.h"

SignallingDecoderBase::SignallingDecoderBase(ls::DecoderContext* context) : ProtocolOutputLine(context) {}

uint16_t SignallingDecoderBase::OutputLengthOctet(uint8_t length) {
    if (detailLevel > 1) {
        AddOctetBits(length, 0, "     Length: ");
        LineAppendDecimal(length, 2);
        AppendLine(line);
    }
    return 2;
}

void SignallingDecoderBase::OutputPrintableRun(const uint8_t* data, uint16_t length, const char* label,
                                               uint16_t padding) {
    if (length == 0 || !data) return;
    // The label's kind is the level itself, so it shows at every level but 0.
    AddField(0, label, padding, detailLevel);
    for (uint16_t i = 0; i < length; ++i) {
        if (data[i] < 0x20)
            Detail(".");
        else
            LineAppendChar(char(data[i]));
    }
    if (detailLevel > 1) AppendLine(line);
}

void SignallingDecoderBase::OutputIA5Run(const uint8_t* data, uint16_t length) {
    if (length == 0 || !data) return;
    Detail("     IA5: ", 9);
    uint16_t i = 0;
    for (; i < length; ++i) {
        const uint8_t o = data[i];
        if (o >= 0x7F) break;
        if (o < 0x20)
            Detail(".");
        else
            LineAppendChar(char(o & 0x7F));
    }
    if (detailLevel > 1) AppendLine(line);
    if (i < length) AddOctetLines(data + i, uint16_t(length - i));
}
