// The display's connection breaking under the program's loop, as Qt tells
// it (the X connection's warning, then Qt's exit; the Wayland connection's
// fatal message, then Qt's abort): the window layer goes on without Qt and
// the program's end runs before the process ends with exit status 1.
#include <gtest/gtest.h>

#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Controls.h"
#include "QtTestBackend.h"
#include "Windows.h"

using namespace ls::ui;

namespace {

constexpr DialogTemplate kDialogs[] = {{105, "Owner", 200, 100, {}}};
constexpr StringEntry kNoStrings[] = {{1, "x"}};
constexpr ResourceLibrary kLibrary{"QtDisplayLoss", ResourceTables{kNoStrings, kDialogs}};

constexpr uint32_t kAsk = msg::kApp;           // shows a box, in whose loop the connection breaks
constexpr uint32_t kAfterLoss = msg::kApp + 1; // what the program's end posts
constexpr WParam kBreak = 1, kAfter = 2;       // timers
constexpr WParam kGiveUp = 3;                  // so that a loss nothing takes fails the test and does not hang it

// What Qt says as the connection breaks.
struct Break {
    const char* name;
    bool fatal; // a fatal message, else a warning
    const char* text;
    const char* said; // how stderr shows it, as a pattern
};

// The program: its window asks a question; while the box is up, the
// connection breaks. Its end then changes the title, asks again and sets
// a timer, all without Qt, and closes the window. Says what it saw on
// stderr; the process ends as Qt's message ends it.
[[noreturn]] void RunUntilTheConnectionBreaks(const Break& broke) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int argc = 1;
    char name[10] = "ui_tests";
    char* argv[2] = {name, nullptr};
    qt::QtTestBackend qt{argc, argv};
    const WindowHandle owner =
        CreateDialogFromTemplate(&kLibrary, 105, kNoWindow, [&](WindowHandle w, uint32_t m, WParam wp, LParam) {
            if (m == kAsk) {
                SetTimer(w, kBreak, 50);
                SetTimer(w, kGiveUp, 20000);
                MessageBox(w, "Wait for them?", "Test", mb::kYesNo | mb::kIconQuestion);
                std::fprintf(stderr, "the box returned\n"); // it must not: the process ends inside it
                std::exit(0);
            } else if (m == msg::kTimer && wp == kBreak) {
                KillTimer(w, kBreak);
                if (broke.fatal) qFatal("%s", broke.text);
                qWarning("%s", broke.text);
            } else if (m == msg::kTimer && wp == kGiveUp) {
                KillTimer(w, kGiveUp);
                qt.AnswerMessageBox(mb::kIdYes);
            } else if (m == kAfterLoss) {
                KillTimer(w, kGiveUp);
                SetWindowText(w, "After");
                if (&Backend() != &qt && MessageBox(w, "Again?", "Test", mb::kYesNo | mb::kIconQuestion) == mb::kIdYes)
                    std::fprintf(stderr, "the headless back end answered\n");
                SetTimer(w, kAfter, 10);
            } else if (m == msg::kTimer && wp == kAfter) {
                KillTimer(w, kAfter);
                std::fprintf(stderr, "the timer came\n");
                if (qt.ViewOf(w).title == "Owner") std::fprintf(stderr, "the title was not drawn\n");
                DestroyWindow(w);
            } else if (m == msg::kDestroy) {
                PostQuitMessage(0);
            }
            return LResult(0);
        });
    ShowWindow(owner, true);
    SetDisplayLostHandler([owner] {
        PostMessage(owner, kAfterLoss);
        std::fprintf(stderr, "the loop ended with %d\n", RunMessageLoop(owner));
    });
    PostMessage(owner, kAsk);
    qt::QtBackend::RunLoop(owner);
    std::fprintf(stderr, "Qt's loop returned\n");
    std::exit(0);
}

} // namespace

TEST(QtDisplayLossDeathTest, TheProgramEndsWithoutQtOnceTheConnectionBroke) {
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // Qt runs threads of its own
    const Break breaks[] = {
        {"X11", false, "The X11 connection broke (error 1). Did the X11 server die?",
         "The X11 connection broke \\(error 1\\)"},
        {"Wayland", true, "The Wayland connection broke. Did the Wayland compositor die?",
         "The Wayland connection broke\\."},
    };
    for (const Break& broke : breaks) {
        SCOPED_TRACE(broke.name);
        EXPECT_EXIT(RunUntilTheConnectionBreaks(broke), testing::ExitedWithCode(1),
                    std::string(broke.said) + "[^\n]*\n"
                                              "the headless back end answered\n"
                                              "the timer came\n"
                                              "the title was not drawn\n"
                                              "the loop ended with 0\n");
    }
}
