// The exported class of basetext: each operation hands on to the front end
// behind it, which holds the state and does the reading.
#include "Ruzerov.h"

#include <cstring>
#include <new>

#include "FrontEnd.h"

// The order matters: the front end must exist before ProtoDekodierer looks at it, and the decoders
// are created last, when the options are in place.
Ruzerov::Ruzerov(const ZOLMProtokollDekodieren* options) : ZOLMProtokollDekodieren(options) {
    // A failed allocation gives null instead of an exception. The object stays usable, and its
    // methods test `fe_` and return a neutral value.
    fe_ = new (std::nothrow) ls::core::FrontEnd(*this);
    if (options) memcpy(static_cast<ZOLMProtokollDekodieren*>(this), options, sizeof(ZOLMProtokollDekodieren));
    ProtoDekodierer(options);
    if (fe_) fe_->CreateDecoders();
}

Ruzerov::~Ruzerov() {
    delete fe_;
    fe_ = nullptr;
}

// Can be called again later to change options. The assignment replaces only the base part, so
// `fe_` and the state behind it stay as they are.
void Ruzerov::ProtoDekodierer(const ZOLMProtokollDekodieren* options) {
    *static_cast<ZOLMProtokollDekodieren*>(this) = ZOLMProtokollDekodieren(options);
    // The CAPI decoder is told only if it already exists and options were given.
    if (fe_ && fe_->capi && options) fe_->capi->SetCapiDecoding(this, 1, 0);
}

uint16_t Ruzerov::SetDateinamen(const char* fileName) { return fe_ ? fe_->SetDateinamen(fileName) : 0; }

void Ruzerov::ApplikationsVersion(const char* version) {
    if (fe_) fe_->ApplikationsVersion(version);
}

// Without a capacity from the caller, kDefaultTextRoom is passed on, so `text` must have at least
// that much room.
void Ruzerov::GetModulVersionInformation(char* text, uint8_t* info) {
    GetModulVersionInformation(text, info, ls::core::FrontEnd::kDefaultTextRoom);
}

void Ruzerov::GetModulVersionInformation(char* text, uint8_t* info, uint32_t capacity) {
    if (fe_) fe_->GetModulVersionInformation(text, info, capacity);
}

void Ruzerov::CloseDatei() {
    if (fe_) fe_->CloseDatei();
}

uint32_t Ruzerov::ProtocolOutputString(uint32_t handleFilter, uint32_t applFilter, char* text, uint32_t cap,
                                       char* text2, uint32_t cap2, char* text3, uint32_t cap3) {
    return fe_ ? fe_->ProtocolOutputString(handleFilter, applFilter, text, cap, text2, cap2, text3, cap3)
               : ls::result::kNothing;
}

uint32_t Ruzerov::ProtocolOutputCAPString(char* text, uint32_t cap, uint32_t applFilter) {
    return fe_ ? fe_->ProtocolOutputCAPString(text, cap, applFilter) : ls::result::kNothing;
}

uint32_t Ruzerov::ListeAnzahlProt() { return fe_ ? fe_->ListeAnzahlProt() : 0; }
// 0xFFFFFFFF stands for no entry here, as 0 could be a real value.
uint32_t Ruzerov::ListeAuslesenProt(uint32_t position) { return fe_ ? fe_->ListeAuslesenProt(position) : 0xFFFFFFFF; }
uint32_t Ruzerov::ListeAnzahlCapi() { return fe_ ? fe_->ListeAnzahlCapi() : 0; }
uint32_t Ruzerov::ListeAuslesenCapi(uint32_t position) { return fe_ ? fe_->ListeAuslesenCapi(position) : 0xFFFFFFFF; }

ls::FrameDecoderEntry* Ruzerov::FrameDecoder() { return fe_ ? fe_->protos : nullptr; }
ls::CapiDecoderEntry* Ruzerov::CapiDecoder() { return fe_ ? fe_->capi : nullptr; }
// Both pointers are tested, because a front end can exist without its frame decoder.
ls::Dss1Entries* Ruzerov::Dss1() { return fe_ && fe_->protos ? fe_->protos->Dss1() : nullptr; }
ls::Dss2Entries* Ruzerov::Dss2() { return fe_ && fe_->protos ? fe_->protos->Dss2() : nullptr; }
