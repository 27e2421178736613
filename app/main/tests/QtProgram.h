#pragma once
// What the Qt tests of the program share: the program's files in a
// temporary folder, the Qt back end, and a message loop that runs the test's
// steps on a timer of its own while the program runs.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "ConfigFiles.h"
#include "MainWindowFixture.h"
#include "QtApplication.h"
#include "QtTestBackend.h"
#include "Sheets.h"
#include "StartUp.h"

namespace qttest {

using namespace ls::recorder;
using namespace ls::test;
using namespace ls::ui;

// Message boxes are Qt's own; the file dialog answers from the test's script.
struct ScriptedFiles : DialogBackend {
    explicit ScriptedFiles(qt::QtTestBackend& qt) : qt(qt) {}
    int MessageBox(const BoxRequest& r) override {
        boxes.push_back(r.text);
        return qt.MessageBox(r);
    }
    FileDialogResult FileDialog(const FileDialogRequest& r) override {
        titles.push_back(r.title);
        return FileDialogResult{true, answer, 0};
    }
    void Beep(uint32_t s) override { qt.Beep(s); }
    Rect Screen() override { return qt.Screen(); }
    Rect WorkArea() override { return qt.WorkArea(); }
    Point Cursor() override { return qt.Cursor(); }
    void BringToFront(WindowHandle w) override { qt.BringToFront(w); }

    qt::QtTestBackend& qt;
    std::string answer;
    std::vector<std::string> boxes, titles;
};

// The steps the test takes while the program runs, one per tick of a timer
// of its own (which runs in Qt's event loop like every timer of the layer).
inline std::function<bool()> gStep; // true when done
inline WindowHandle gMain = kNoWindow;

inline int Loop(WindowHandle main) {
    gMain = main;
    const WindowHandle driver = CreateWindow({}, [](WindowHandle w, uint32_t m, WParam, LParam) {
        if (m == msg::kTimer && gStep && gStep()) KillTimer(w, 1);
        return LResult(0);
    });
    SetTimer(driver, 1, 20);
    const int code = qt::QtBackend::RunLoop(main);
    DestroyWindow(driver);
    return code;
}

// The program's ini file, registry and locks in a temporary folder, drawn
// offscreen; Run starts it without the logo, with `sources` when set.
struct ProgramFiles {
    ProgramFiles() { Ini().WriteString("Options", "Language", "11"); }
    ls::platform::IniFile Ini() const { return ls::platform::IniFile(dir.File("linescope.ini")); }
    int Run() const {
        StartUpEnvironment start;
        start.args = {"-N"};
        start.sources = sources;
        start.lockFolder = dir.Path();
        start.changeDirectory = false;
        return RunRecorder(start);
    }

    SourceFactory* sources = nullptr;
    TempDir dir;
    EnvValue ini{"LINESCOPE_INI", dir.File("linescope.ini")};
    EnvValue registry{"LINESCOPE_REGISTRY_ROOT", dir.File("registry")};
    EnvValue runtime{"XDG_RUNTIME_DIR", dir.Path()};
};

// Runs the program, opens the program options from the menu (command 43)
// and hands the sheet, once it is shown, to `onSheet`, which ends it; then
// closes the main window. False when the sheet did not come or go in time.
inline bool RunWithOptionsSheet(const ProgramFiles& program, qt::QtTestBackend& qt,
                                const std::function<void(WindowHandle sheet)>& onSheet) {
    SetMessageLoopRunner(&Loop);
    int step = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    auto sheet = [] {
        for (WindowHandle w : ChildWindows(gMain))
            if (GetWindowKind(w) == ControlKind::kSheet) return w;
        return kNoWindow;
    };
    gStep = [&]() -> bool {
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "stuck at step " << step;
            if (sheet()) SendMessage(sheet(), msg::kClose);
            qt.CloseWindow(gMain);
            return true;
        }
        switch (step) {
        case 0:
            if (!qt.ViewOf(gMain).shown) return false;
            ++step;
            EXPECT_TRUE(qt.ClickMenuEntry(gMain, 43)); // Options / Program options; the sheet holds the loop
            return false;
        case 1: {
            const WindowHandle s = sheet();
            if (!s || !qt.ViewOf(s).shown) return false;
            onSheet(s);
            ++step;
            return false;
        }
        default:
            if (sheet()) return false;
            ++step;
            qt.CloseWindow(gMain);
            return true;
        }
    };
    EXPECT_EQ(program.Run(), 0);
    SetMessageLoopRunner(nullptr);
    gStep = nullptr;
    return step == 3;
}

// Runs the program without its logo and the steps one after the other:
// each is tried at every tick until it answers true. After the last one, or
// at the deadline (a failure), the main window is closed. False when the
// steps did not all get done.
inline bool RunSteps(const ProgramFiles& program, qt::QtTestBackend& qt, std::vector<std::function<bool()>> steps) {
    SetMessageLoopRunner(&Loop);
    size_t step = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    gStep = [&]() -> bool {
        if (!IsWindow(gMain)) return true;
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "stuck at step " << step;
            qt.CancelModal();
            qt.CloseWindow(gMain);
            return true;
        }
        if (step < steps.size() && steps[step]()) ++step;
        if (step < steps.size()) return false;
        qt.CloseWindow(gMain);
        return true;
    };
    EXPECT_EQ(program.Run(), 0);
    SetMessageLoopRunner(nullptr);
    gStep = nullptr;
    return step == steps.size();
}

} // namespace qttest
