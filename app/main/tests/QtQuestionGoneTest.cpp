// The stop's question goes unanswered as the Qt back end shows it, offscreen:
// the recording's trace service ends while the box is up, and afterwards
// the main window acts on a person's keys as before it was asked.
#include <gtest/gtest.h>

#include <string>

#include "Controls.h"
#include "QtProgram.h"
#include "RecorderMessages.h"
#include "SessionFakes.h"

using namespace ls::recorder;
using namespace ls::test;
using namespace ls::ui;
using namespace qttest;

namespace {

constexpr uint16_t kF5 = key::kF1 + 4;
constexpr uint16_t kF6 = key::kF1 + 5;

// The service's close, as the client tells it once the peer has ended.
void PeerGone(FakeLink& link) {
    link.connected = false;
    const uint8_t close[16] = {16, 0, 12, 0, 1, 0, 3, 0, 0, 0, 0, 0, 3, 0, 0, 0};
    link.callback(close, sizeof close, link.value);
}

} // namespace

// F5, F6, F6 again as the box comes (the main window takes it before the
// box is active), the peer ends: the stop's questions go, and F5 (a start
// that cannot connect: its box), Ctrl+K (the file dialog), Alt+F (the File
// menu) and Ctrl+Q (the program ends) each act.
TEST(QtQuestionGone, TheWindowTakesEveryKeyOnceTheStopsQuestionWent) {
    ProgramFiles program;
    FakeSources sources;
    program.Ini().WriteString("Capi", "TypeOfConnection", "2");
    program.Ini().WriteString("Capi", "CapiDeviceName", "ISDN1");
    for (const char* path : {"DataPath", "LastOpenFile", "LastPrintFile"})
        program.Ini().WriteString("Paths", path, program.dir.Path().c_str());
    program.sources = &sources;
    QtApplication app{"linescope"};
    qt::QtTestBackend& qt = app.qt;
    SetBackend(&qt);
    const auto recording = [] {
        MainWindow* w = MainWindow::Of(gMain);
        return w && w->Recording() && w->Life().Phase() == RecordingPhase::kRecording;
    };
    int ticks = 0;
    std::string boxAfter, dialogAfter;
    bool menuOpened = false, quitPressed = false;
    // clang-format off
    RunSteps(program, qt, {
        [&] { return qt.ViewOf(gMain).shown && TranslateAccelerator(gMain, kF5, 0); },
        [&] { return recording() && TranslateAccelerator(gMain, kF6, 0); }, // the box holds the steps from here
        [&] { return !qt.MessageBoxText().empty() && TranslateAccelerator(gMain, kF6, 0); },
        [&] { // a while with the stop's two boxes up
            if (++ticks < 10) return false;
            PeerGone(*sources.link);
            return true;
        },
        [&] { return !MainWindow::Of(gMain)->Recording() && !BelowTopLevel(); },
        [&] {
            sources.nextLink.connects = 0;
            qt.PressKeyIn(gMain, kF5); // the box holds the step until it is answered
            return true;
        },
        [&] {
            boxAfter = qt.MessageBoxText();
            return !boxAfter.empty() && qt.AnswerMessageBox(mb::kIdOk);
        },
        [&] { return !BelowTopLevel() && qt.PressKeyIn(gMain, 'K', accel::kControl); },
        [&] {
            dialogAfter = qt.ModalTitle();
            return !dialogAfter.empty() && qt.CancelModal();
        },
        [&] {
            if (BelowTopLevel()) return false;
            qt.PressKeyIn(gMain, 'F', accel::kAlt);
            menuOpened = qt.PopupOpen();
            if (menuOpened) qt.PressKeyIn(gMain, key::kEscape);
            // Offscreen, nothing gives the window back the keys once the
            // popup has gone, as a window system does.
            qt.BringToFront(gMain);
            return true;
        },
        [&] {
            // The last step: Ctrl+Q ends the program, else the deadline ends
            // the steps as stuck here.
            if (BelowTopLevel() || qt.PopupOpen() || quitPressed) return false;
            qt.PressKeyIn(gMain, 'Q', accel::kControl);
            quitPressed = true;
            return false;
        },
    });
    // clang-format on
    SetBackend(nullptr);
    EXPECT_NE(boxAfter, "") << "F5";
    EXPECT_EQ(dialogAfter, "Convert trace file") << "Ctrl+K";
    EXPECT_TRUE(menuOpened) << "Alt+F";
    EXPECT_TRUE(quitPressed) << "Ctrl+Q";
}
