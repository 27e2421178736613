// Message boxes as the Qt back end shows them, offscreen, and Qt's own boxes
// ended with them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <functional>
#include <string>

#include "Controls.h"
#include "QtApplication.h"
#include "QtBackend.h"
#include "Windows.h"

using namespace ls::ui;
using ls::test::QtApplication;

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
// returns the answer that changes nothing: No for a Yes/No box; the
// thread's messages ran meanwhile, in the box's own loop.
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

// Escape and a close from the window system (its title's close button) end
// an OK box as OK and an OK/Cancel box as Cancel; a Yes/No box has no close
// button and stays up at either, so that no key chooses No (which drops
// records in some boxes): the box is then answered with Yes.
TEST(QtBoxes, EscapeAndTheCloseButtonNeverAnswerAYesNoBox) {
    QtApplication app{"ui_tests"};
    qt::QtBackend& qt = app.qt;
    const struct Case {
        const char* name;
        uint32_t style;
        bool escape; // else the close
        int answer;  // 0: the box stays up
    } cases[] = {
        {"Yes/No, Escape", mb::kYesNo, true, 0},
        {"Yes/No, close", mb::kYesNo, false, 0},
        {"OK/Cancel, Escape", mb::kOkCancel, true, mb::kIdCancel},
        {"OK/Cancel, close", mb::kOkCancel, false, mb::kIdCancel},
        {"OK, Escape", mb::kOk, true, mb::kIdOk},
        {"OK, close", mb::kOk, false, mb::kIdOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool closeButton = false, stayed = false;
        std::function<void()> dismiss = [&] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box) {
                QTimer::singleShot(10, dismiss); // not up yet
                return;
            }
            closeButton = box->windowFlags().testFlag(Qt::WindowCloseButtonHint);
            if (c.escape) {
                QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(box->focusWidget() ? box->focusWidget() : box, &escape);
            } else {
                QCloseEvent close; // as the window system sends it
                QApplication::sendEvent(box->windowHandle(), &close);
            }
            QCoreApplication::processEvents();
            stayed = !qt.MessageBoxText().empty();
            if (stayed) qt.AnswerMessageBox(c.style == mb::kYesNo ? mb::kIdYes : mb::kIdOk);
        };
        QTimer::singleShot(0, dismiss);
        const int answer = MessageBox(kNoWindow, "Wait for them?", "Test", c.style | mb::kIconQuestion);
        EXPECT_EQ(stayed, c.answer == 0);
        EXPECT_EQ(closeButton, c.answer != 0);
        EXPECT_EQ(answer, c.answer ? c.answer : mb::kIdYes);
    }
}

// Qt opens boxes of its own (its file dialog's "File not found", say) that
// the window layer never made: the end of the modal runs ends them too,
// innermost first, and one that Qt opens before the thread is back at its
// top level ends at once.
TEST(QtBoxes, TheEndOfTheModalRunsEndsQtsOwnBoxesAndThoseItOpensMeanwhile) {
    QtApplication app{"ui_tests"};
    qt::QtBackend& qt = app.qt;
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
