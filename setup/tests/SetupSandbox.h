#pragma once
#include <cstdlib>
#include <string>
#include <vector>

#include "Dialogs.h"
#include "DrivePaths.h"
#include "HeadlessBackend.h"
#include "SetupLog.h"
#include "SetupMemory.h"
#include "SetupRun.h"
#include "SetupTexts.h"
#include "TempFiles.h"

// A fresh run of the installer with its drives and registry in a temporary
// folder, texts loaded in German, the trace caught and boxes answered by a
// headless back end.
class SetupSandbox {
public:
    SetupSandbox() {
        ::setenv("LINESCOPE_DRIVES_ROOT", dir_.File("drives").c_str(), 1);
        ::setenv("LINESCOPE_REGISTRY_ROOT", dir_.File("registry").c_str(), 1);
        ls::platform::ResetDrives();
        ls::setup::ResetRun();
        ls::setup::SetDebugSink(&Catch, this);
        ls::ui::SetBackend(&ui);
        ls::setup::LoadProgramTexts();
        ls::setup::BuildRegistryKeyPaths();
    }
    ~SetupSandbox() {
        ls::ui::SetBackend(nullptr);
        ls::setup::SetDebugSink(nullptr, nullptr);
        ls::setup::ResetRun();
        ::unsetenv("LINESCOPE_DRIVES_ROOT");
        ::unsetenv("LINESCOPE_REGISTRY_ROOT");
        ls::platform::ResetDrives();
    }
    const ls::test::TempDir& Dir() const { return dir_; }
    // True when a trace line equals the text.
    bool Traced(const std::string& line) const {
        for (const std::string& l : lines)
            if (l == line) return true;
        return false;
    }

    std::vector<std::string> lines;
    ls::ui::HeadlessBackend ui;

private:
    static void Catch(const char* line, void* self) { static_cast<SetupSandbox*>(self)->lines.push_back(line); }
    ls::test::TempDir dir_;
};
