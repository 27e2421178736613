// Libraries loaded by name at run time, through the dynamic loader.
#include "SharedLibrary.h"

#include <dlfcn.h>

namespace ls::platform {

namespace {
thread_local std::string lastError;

// dlerror() clears its text when read and may reuse the buffer, so the text is copied at once into
// a string of the calling thread.
void KeepError() {
    const char* e = ::dlerror();
    lastError = e ? e : "";
}
} // namespace

LibraryHandle LoadLibrary(const char* name) {
    if (!name || !name[0]) {
        lastError = "no library name";
        return nullptr;
    }
    LibraryHandle h = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (!h) KeepError();
    return h;
}

void* FindSymbol(LibraryHandle library, const char* name) {
    if (!library || !name) return nullptr;
    ::dlerror();
    void* p = ::dlsym(library, name);
    // The dlerror() call before the lookup dropped older errors, so a symbol whose address is null
    // leaves an empty text here.
    if (!p) KeepError();
    return p;
}

bool FreeLibrary(LibraryHandle library) {
    if (!library) return false;
    if (::dlclose(library) == 0) return true;
    KeepError();
    return false;
}

std::string LoadErrorText() { return lastError; }

} // namespace ls::platform
