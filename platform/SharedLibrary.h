#pragma once
#include <string>

// Libraries loaded by name at run time (dlopen): a handle per load, symbols
// looked up by their export names, and the loader's own count of loads, so
// every load is matched by one free.
namespace ls::platform {

using LibraryHandle = void*;

// Loads the library by file name (searched as the loader searches) or by
// path, resolving every symbol at once and keeping them out of the global
// scope. Null when it cannot be loaded; LoadErrorText() then says why.
LibraryHandle LoadLibrary(const char* name);
// The address of the exported symbol; null when the library does not export
// it or a handle is null.
void* FindSymbol(LibraryHandle library, const char* name);
// Ends one load of the library; false for a null handle or when the loader
// refuses.
bool FreeLibrary(LibraryHandle library);
// The loader's text for the last failure of the calling thread ("" when none).
std::string LoadErrorText();

} // namespace ls::platform
