// The shared-memory link library loaded by file name.
#include "QipcLibrary.h"

#include <atomic>
#include <cstdlib>
#include <dlfcn.h>
#include <unistd.h>

namespace ls::test {

namespace {

// dlsym gives null for a missing name; Load leaves the verdict on the whole table to Complete().
template <class F> void Bind(void* lib, F& f, const char* name) { f = reinterpret_cast<F>(::dlsym(lib, name)); }

} // namespace

bool QipcLibrary::Load(const char* path, const std::string& prefix) {
    Unload();
    prefix_ = prefix;
    ::setenv("LINESCOPE_IPC_PREFIX", prefix.c_str(), 1);
    handle_ = ::dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!handle_) return false;
    Bind(handle_, calls_.Register, "RegisterLink");
    Bind(handle_, calls_.Release, "ReleaseLink");
    Bind(handle_, calls_.Find, "FindLink");
    Bind(handle_, calls_.Get, "GetLink");
    Bind(handle_, calls_.Send, "SendLink");
    Bind(handle_, calls_.Check, "ChkLink");
    Bind(handle_, calls_.SetFlags, "SetLinkFlags");
    return calls_.Complete();
}

// Clears the table because its pointers lead into the library just closed; copies taken from
// Calls() earlier go stale as well. A second call does nothing.
void QipcLibrary::Unload() {
    if (handle_) ::dlclose(handle_);
    handle_ = nullptr;
    calls_ = ls::service::QipcCalls{};
}

std::string UniqueIpcPrefix(const char* stem) {
    static std::atomic<int> counter{0};
    // The "x" keeps the numbers apart: process 12 with count 3 gives "12x3", process 1 with count
    // 23 gives "1x23".
    return std::string(stem) + std::to_string(::getpid()) + "x" + std::to_string(counter++);
}

} // namespace ls::test
