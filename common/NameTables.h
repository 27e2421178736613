#pragma once
#include <cstdint>

// Fixed English texts for protocol values, shared by every decoder. Each
// lookup returns static text and never null.
namespace ls {

const char* GetCapiInfoName(uint16_t value);                         // "" without a row
const char* GetQ931MessageName(uint8_t type, uint16_t form);         // form 0 short, else long; "" without a row
const char* GetQ931InfoElementName(uint8_t id, uint16_t unused = 0); // "Unknown Information Element"
const char* GetCauseName(uint16_t cause, uint16_t form);             // form 0 short, else long
const char* GetBasicServiceName(uint16_t code);                      // "Unknown"
const char* GetCIPValueName(uint16_t cip);                           // "Unspecified CIP"

} // namespace ls
