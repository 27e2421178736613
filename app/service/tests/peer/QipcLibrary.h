#pragma once
#include <string>

#include "QipcCalls.h"

// The shared-memory link library loaded by file name, so that a test or a
// benchmark chooses the object-name prefix (LINESCOPE_IPC_PREFIX) before the
// library attaches, and removes the objects it left when it unloads.
namespace ls::test {

class QipcLibrary {
public:
    ~QipcLibrary() { Unload(); }
    // Sets LINESCOPE_IPC_PREFIX to `prefix`, loads the library at `path` and
    // fills the table; false when the library or one of its functions is
    // missing.
    bool Load(const char* path, const std::string& prefix);
    void Unload();
    const ls::service::QipcCalls& Calls() const { return calls_; }
    const std::string& Prefix() const { return prefix_; }

private:
    void* handle_ = nullptr;
    ls::service::QipcCalls calls_;
    std::string prefix_;
};

// A prefix no other run uses: `stem`, the process id and a counter.
std::string UniqueIpcPrefix(const char* stem);

} // namespace ls::test
