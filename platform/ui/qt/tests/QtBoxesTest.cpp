// Message boxes as the Qt back end shows them, offscreen, and Qt's own boxes
// ended with them.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <cstdlib>
#include <string>

#include "Controls.h"
#include "QtBackend.h"
#include "Windows.h"

using namespace ls::ui;

namespace {

constexpr DialogTemplate kDialogs[] = {{105, "Owner", 200, 100, {}}};
constexpr StringEntry kNoStrings[] = {{1, "x"}};
constexpr ResourceLibrary kLibrary{"QtBoxes", ResourceTables{kNoStrings, kDialogs}};

constexpr uint32_t kCloseBoxes = msg::kApp;
constexpr uint32_t kOpenQtsBox = msg::kApp + 1; // in the program's box: a box of Qt's own
constexpr uint32_t kEndRuns = msg::kApp + 2;    // in that one: the end of the modal runs, and another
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

// Qt opens boxes of its own (its file dialog's "File not found", say) that
// the window layer never made: the end of the modal runs ends them too,
// innermost first, and one that Qt opens before the thread is back at its
// top level ends at once.
TEST(QtBoxes, TheEndOfTheModalRunsEndsQtsOwnBoxesAndThoseItOpensMeanwhile) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int argc = 1;
    char name[10] = "ui_tests";
    char* argv[2] = {name, nullptr};
    qt::QtBackend qt{argc, argv};
    std::string seen;
    int gaveUp = 0;
    auto qtsBox = [](const char* text) {
        QMessageBox box;
        box.setText(text);
        box.exec();
    };
    const WindowHandle owner =
        CreateDialogFromTemplate(&kLibrary, 105, kNoWindow, [&](WindowHandle w, uint32_t m, WParam wp, LParam) {
            if (m == kOpenQtsBox) {
                PostMessage(w, kEndRuns);
                qtsBox("Qt's own");
                seen += " Qt's own ended;";
            } else if (m == kEndRuns) {
                EndModalRuns();
                qtsBox("Qt's own, meanwhile");
                seen += " the one meanwhile ended;";
            } else if (m == msg::kTimer && wp == kGiveUp) {
                ++gaveUp;
                qt.CancelModal();
            }
            return LResult(0);
        });
    ASSERT_TRUE(IsWindow(owner));
    SetTimer(owner, kGiveUp, 5000);
    PostMessage(owner, kOpenQtsBox);
    MessageBox(owner, "The program's own", "Test", mb::kOk);
    seen += " the program's ended";
    EXPECT_EQ(seen, " the one meanwhile ended; Qt's own ended; the program's ended");
    EXPECT_EQ(gaveUp, 0);
    EXPECT_EQ(qt.ModalTitle(), ""); // none is up
    KillTimer(owner, kGiveUp);
    DestroyWindow(owner);
}
