// Message boxes as the Qt back end shows them, offscreen, and Qt's own boxes
// and menus ended with them: a question of Qt's (its file dialog's "Are you
// sure you want to delete it?") answered with what changes nothing, a
// context menu with nothing chosen. (A drag runs no loop offscreen: the
// table of the program's ends meets it on an X server.)
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <functional>
#include <string>

#include "Controls.h"
#include "QtApplication.h"
#include "QtTestBackend.h"
#include "Windows.h"

using namespace ls::ui;
using ls::test::QtApplication;

namespace {

constexpr DialogTemplate kDialogs[] = {{105, "Owner", 200, 100, {}}};
constexpr StringEntry kNoStrings[] = {{1, "x"}};
constexpr ResourceLibrary kLibrary{"QtBoxes", ResourceTables{kNoStrings, kDialogs}};

constexpr uint32_t kOpenQtsBox = msg::kApp + 1;  // in the program's box: a box of Qt's own
constexpr uint32_t kEndRuns = msg::kApp + 2;     // in a box: the end of the modal runs
constexpr uint32_t kOpenQtsLoop = msg::kApp + 3; // in the program's box: the row's loop of Qt's
constexpr WParam kGiveUp = 1; // a timer, so that a box nothing closes fails the test and does not hang it

enum class Loop { kQuestion, kContextMenu };

// Runs the loop as Qt's dialogs do; what it gave, as a text.
std::string RunQtsLoop(Loop loop) {
    switch (loop) {
    case Loop::kQuestion: {
        const auto answer = QMessageBox::warning(nullptr, "Delete", "Are you sure you want to delete 'kept.txt'?",
                                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        return answer == QMessageBox::No ? "No" : answer == QMessageBox::Yes ? "Yes" : "no button";
    }
    case Loop::kContextMenu: {
        QMenu menu;
        menu.addAction("Delete");
        menu.addAction("Rename");
        return menu.exec(QPoint(20, 20)) ? "an entry" : "none";
    }
    }
    return "";
}

// What a person would have to do to end the loop, when the end did not.
void GiveUp() {
    while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
        box->button(QMessageBox::Yes)->click();
}

} // namespace

// A box that the program ends while it is up (at a stop signal, say)
// returns the answer that changes nothing: No for a Yes/No box; the
// thread's messages ran meanwhile, in the box's own loop.
TEST(QtBoxes, ABoxTheProgramEndsAnswersWhatChangesNothing) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int argc = 1;
    char name[10] = "ui_tests";
    char* argv[2] = {name, nullptr};
    qt::QtTestBackend qt{argc, argv};
    int ends = 0;
    const WindowHandle owner =
        CreateDialogFromTemplate(&kLibrary, 105, kNoWindow, [&](WindowHandle w, uint32_t m, WParam wp, LParam) {
            if (m == kEndRuns) {
                ++ends;
                EndModalRuns();
            } else if (m == msg::kTimer && wp == kGiveUp) {
                KillTimer(w, kGiveUp);
                qt.AnswerMessageBox(mb::kIdYes);
            }
            return LResult(0);
        });
    ASSERT_TRUE(IsWindow(owner));
    SetTimer(owner, kGiveUp, 20000);
    PostMessage(owner, kEndRuns);
    EXPECT_EQ(MessageBox(owner, "Wait for them?", "Test", mb::kYesNo | mb::kIconQuestion), mb::kIdNo);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(qt.MessageBoxText(), ""); // none is up
    // With no box up, the end ends nothing; back at the top level, it is over.
    EndModalRuns();
    PumpPending();
    KillTimer(owner, kGiveUp);
    DestroyWindow(owner);
}

// Escape and a close from the window system (its title's close button) end
// an OK box as OK and an OK/Cancel box as Cancel; a Yes/No box has no close
// button and stays up at either, so that no key chooses No (which drops
// records in some boxes): the box is then answered with Yes.
TEST(QtBoxes, EscapeAndTheCloseButtonNeverAnswerAYesNoBox) {
    QtApplication app{"ui_tests"};
    qt::QtTestBackend& qt = app.qt;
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
    qt::QtTestBackend& qt = app.qt;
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

// The program's box is up with one of Qt's loops inside it, and the end of
// the modal runs comes in that loop, or just before it opens: each returns
// as with nothing done, innermost first, and the program's box with it.
TEST(QtBoxes, QtsQuestionsAnswerWhatChangesNothingAtAnEndAndItsMenusEnd) {
    QtApplication app{"ui_tests"};
    const struct Row {
        const char* name;
        Loop loop;
        bool meanwhile; // the end comes before the loop opens
        const char* gave;
    } rows[] = {
        {"Qt's question", Loop::kQuestion, false, "No"},
        {"Qt's question, opened during the end", Loop::kQuestion, true, "No"},
        {"a context menu", Loop::kContextMenu, false, "none"},
        {"a context menu, opened during the end", Loop::kContextMenu, true, "none"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PumpPending(); // at the top level: an end that came before is over
        std::string seen;
        int gaveUp = 0;
        const WindowHandle owner =
            CreateDialogFromTemplate(&kLibrary, 105, kNoWindow, [&](WindowHandle w, uint32_t m, WParam wp, LParam) {
                if (m == kOpenQtsLoop) {
                    if (row.meanwhile) EndModalRuns();
                    else PostMessage(w, kEndRuns);
                    seen += RunQtsLoop(row.loop) + ";";
                } else if (m == kEndRuns) {
                    EndModalRuns();
                } else if (m == msg::kTimer && wp == kGiveUp) {
                    KillTimer(w, kGiveUp);
                    ++gaveUp;
                    GiveUp();
                }
                return LResult(0);
            });
        ASSERT_TRUE(IsWindow(owner));
        SetTimer(owner, kGiveUp, 5000);
        PostMessage(owner, kOpenQtsLoop);
        EXPECT_EQ(MessageBox(owner, "The program's own", "Test", mb::kYesNo), mb::kIdNo);
        EXPECT_EQ(seen, std::string(row.gave) + ";");
        EXPECT_EQ(gaveUp, 0);
        EXPECT_EQ(app.qt.ModalTitle(), ""); // none is up
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        KillTimer(owner, kGiveUp);
        DestroyWindow(owner);
    }
}

// An end from a later run on (a question that no longer holds) ends the
// boxes of those runs alone: the box below stays up and takes its answer,
// and a box shown right afterwards, still in that box's loop, is shown and
// answered as ever.
TEST(QtBoxes, AnEndFromALaterRunEndsItsBoxAlone) {
    QtApplication app{"ui_tests"};
    qt::QtTestBackend& qt = app.qt;
    PumpPending(); // at the top level: an end that came before is over
    constexpr uint32_t kOpenInner = msg::kApp + 4;
    int inner = 0, afterwards = 0, gaveUp = 0;
    // Answers the box with that text once it is up.
    std::function<void(const std::string&, int)> answer = [&](const std::string& text, int button) {
        if (qt.MessageBoxText() == text) qt.AnswerMessageBox(button);
        else QTimer::singleShot(10, [&answer, text, button] { answer(text, button); });
    };
    const WindowHandle owner =
        CreateDialogFromTemplate(&kLibrary, 105, kNoWindow, [&](WindowHandle w, uint32_t m, WParam wp, LParam) {
            if (m == kOpenInner) {
                PostMessage(w, kEndRuns);
                inner = MessageBox(w, "Inner?", "Test", mb::kYesNo);
                answer("Afterwards?", mb::kIdYes);
                afterwards = MessageBox(w, "Afterwards?", "Test", mb::kYesNo);
                answer("Outer?", mb::kIdYes);
            } else if (m == kEndRuns) {
                EndModalRunsFrom(ModalRunsOpen() - 1);
            } else if (m == msg::kTimer && wp == kGiveUp) {
                ++gaveUp;
                qt.CancelModal();
            }
            return LResult(0);
        });
    ASSERT_TRUE(IsWindow(owner));
    SetTimer(owner, kGiveUp, 5000);
    PostMessage(owner, kOpenInner);
    EXPECT_EQ(MessageBox(owner, "Outer?", "Test", mb::kYesNo), mb::kIdYes);
    EXPECT_EQ(inner, mb::kIdNo);
    EXPECT_EQ(afterwards, mb::kIdYes);
    EXPECT_EQ(gaveUp, 0);
    EXPECT_EQ(qt.ModalTitle(), ""); // none is up
    KillTimer(owner, kGiveUp);
    DestroyWindow(owner);
}
