#include "NameTables.h"

// Placeholder rows until the tables are filled in.
namespace ls {
const char* GetCapiInfoName(uint16_t) { return ""; }
const char* GetQ931MessageName(uint8_t, uint16_t) { return ""; }
const char* GetQ931InfoElementName(uint8_t, uint16_t) { return "Unknown Information Element"; }
const char* GetCauseName(uint16_t, uint16_t form) { return form ? "Unknown Cause value" : " UNK "; }
const char* GetBasicServiceName(uint16_t) { return "Unknown"; }
const char* GetCIPValueName(uint16_t) { return "Unspecified CIP"; }
} // namespace ls
