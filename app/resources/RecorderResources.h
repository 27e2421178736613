#pragma once
#include "Resources.h"

// The recorder's resource libraries: the two language libraries (German
// "LS32Ger.DLL", English "LS32Gbr.DLL") with the texts of message boxes,
// status bar and controls by number, and the resource library "LSRes32".
namespace ls::resources {

inline constexpr const char* kGermanLibrary = "LS32Ger.DLL";
inline constexpr const char* kEnglishLibrary = "LS32Gbr.DLL";
inline constexpr const char* kResourceLibrary = "LSRes32";

// Registers the three libraries (once; later calls do nothing).
void RegisterRecorderLibraries();

} // namespace ls::resources
