#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "MainWindowFixture.h"
#include "StartUp.h"

// The program started from the command line on the headless back end, with
// its ini file, registry, data and locks in a temporary folder; `loop` is
// the program's message loop, what the test does while the program runs.
namespace ls::test {

struct StartUpFixture : MainWindowFixture {
    StartUpFixture() {
        ls::platform::IniFile ini(dir.File("linescope.ini"));
        ini.WriteString("Capi", "TypeOfConnection", "2");
        ini.WriteString("Capi", "CapiDeviceName", "ISDN1");
        ini.WriteString("Paths", "DataPath", dir.Path().c_str());
        ini.WriteString("Options", "Language", "11");
        start.sources = &sources;
        start.companions = &companions;
        start.documents = &documents;
        start.freeSpace = &space;
        start.registry = &registry;
        start.priorities = &priorities;
        start.lockFolder = dir.Path();
        start.changeDirectory = false;
        current = this;
        ls::ui::SetMessageLoopRunner(&RunLoop);
    }
    ~StartUpFixture() {
        ls::ui::SetMessageLoopRunner(nullptr);
        current = nullptr;
    }
    // RunRecorder with these arguments: its exit code.
    int Run(std::vector<std::string> args) {
        ls::recorder::StartUpEnvironment e = start;
        e.args = std::move(args);
        return ls::recorder::RunRecorder(e);
    }
    // Ends the program as a user would, answering its question.
    static int Close(ls::ui::WindowHandle main) {
        ls::ui::SendMessage(main, ls::ui::msg::kClose);
        ls::ui::Message m;
        while (ls::ui::GetMessage(m)) ls::ui::DispatchForLoop(m, main);
        return int(m.wParam);
    }

    std::function<int(ls::ui::WindowHandle)> loop;
    ls::recorder::StartUpEnvironment start;

private:
    static int RunLoop(ls::ui::WindowHandle main) { return current->loop(main); }
    inline static StartUpFixture* current = nullptr;
};

} // namespace ls::test
