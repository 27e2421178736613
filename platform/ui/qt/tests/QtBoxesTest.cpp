// Message boxes as the Qt back end shows them, offscreen.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Controls.h"
#include "QtBackend.h"
#include "Windows.h"

using namespace ls::ui;

namespace {

constexpr DialogTemplate kDialogs[] = {{105, "Owner", 200, 100, {}}};
constexpr StringEntry kNoStrings[] = {{1, "x"}};
constexpr ResourceLibrary kLibrary{"QtBoxes", ResourceTables{kNoStrings, kDialogs}};

constexpr uint32_t kCloseBoxes = msg::kApp;
constexpr WParam kGiveUp = 1; // a timer, so that a box nothing closes fails the test and does not hang it

} // namespace

// A box that the program closes while it is up (at a stop signal, say)
// returns as its close button would: No for a Yes/No box; the thread's
// messages ran meanwhile, in the box's own loop.
TEST(QtBoxes, ABoxClosedByTheProgramAnswersAsItsCloseButton) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int argc = 1;
    char name[10] = "ui_tests";
    char* argv[2] = {name, nullptr};
    qt::QtBackend qt{argc, argv};
    int closes = 0;
    const WindowHandle owner =
        CreateDialogFromTemplate(&kLibrary, 105, kNoWindow, [&](WindowHandle w, uint32_t m, WParam wp, LParam) {
            if (m == kCloseBoxes) {
                ++closes;
                Backend().CloseMessageBoxes();
            } else if (m == msg::kTimer && wp == kGiveUp) {
                KillTimer(w, kGiveUp);
                qt.AnswerMessageBox(mb::kIdYes);
            }
            return LResult(0);
        });
    ASSERT_TRUE(IsWindow(owner));
    SetTimer(owner, kGiveUp, 20000);
    PostMessage(owner, kCloseBoxes);
    EXPECT_EQ(MessageBox(owner, "Wait for them?", "Test", mb::kYesNo | mb::kIconQuestion), mb::kIdNo);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(qt.MessageBoxText(), ""); // none is up
    // With no box up, closing does nothing.
    Backend().CloseMessageBoxes();
    KillTimer(owner, kGiveUp);
    DestroyWindow(owner);
}
