#pragma once
#include <cstdlib>
#include <string>
#include <vector>

#include "EnvValue.h"
#include "HeadlessBackend.h"
#include "Priority.h"
#include "RecorderResources.h"
#include "ReportFiles.h"
#include "Resources.h"

// What the recorder's tests put in place of the system: priorities that are
// only recorded, the headless dialogs, and environment values set for one test.
namespace ls::test {

class FakePriorities : public ls::platform::PriorityControl {
public:
    bool SetProcessClass(uint32_t c) override {
        classes.push_back(c);
        current = c;
        return true;
    }
    uint32_t ProcessClass() override { return current; }
    bool SetThreadPriority(int p) override {
        threads.push_back(p);
        thread = p;
        return true;
    }
    int ThreadPriority() override { return thread; }

    std::vector<uint32_t> classes;
    std::vector<int> threads;
    uint32_t current = 32;
    int thread = 0;
};

// The recorder's English language library.
inline const ls::ui::ResourceLibrary* EnglishLibrary() {
    ls::resources::RegisterRecorderLibraries();
    return ls::ui::LoadLibrary(ls::resources::kEnglishLibrary);
}

// A file system with as much free space as the test says.
struct FixedSpace : ls::recorder::FreeSpaceSource {
    bool FreeBytes(const char*, uint64_t& bytes) override {
        bytes = free;
        return ok;
    }
    uint64_t free = 0;
    bool ok = true;
};

// The headless back end for the life of the object.
struct ScriptedUi : ls::ui::HeadlessBackend {
    ScriptedUi() { ls::ui::SetBackend(this); }
    ~ScriptedUi() override { ls::ui::SetBackend(nullptr); }
};

} // namespace ls::test
