// The end of the modal runs on the Qt back end, offscreen, meeting loops of
// Qt's own that the window layer never made: a question of Qt's (its file
// dialog's "Are you sure you want to delete it?") is answered with what
// changes nothing, and a context menu returns with nothing chosen, also
// when they open during the end. (A drag runs no loop offscreen: the table
// of the program's ends meets it on an X server.)
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QWidget>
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
constexpr ResourceLibrary kLibrary{"QtEndOfLoops", ResourceTables{kNoStrings, kDialogs}};

constexpr uint32_t kOpen = msg::kApp;        // in the program's box: the row's loop of Qt's
constexpr uint32_t kEndRuns = msg::kApp + 1; // in that loop: the end of the modal runs
constexpr WParam kGiveUp = 1; // a timer, so that a loop nothing ends fails the test and does not hang it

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
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->button(QMessageBox::Yes)->click();
}

} // namespace

// The program's box is up with one of Qt's loops inside it, and the end of
// the modal runs comes in that loop, or just before it opens: each returns
// as with nothing done, innermost first, and the program's box with it.
TEST(QtEndOfLoops, QtsQuestionsAnswerWhatChangesNothingAndItsMenusEnd) {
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
                if (m == kOpen) {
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
        PostMessage(owner, kOpen);
        EXPECT_EQ(MessageBox(owner, "The program's own", "Test", mb::kYesNo), mb::kIdNo);
        EXPECT_EQ(seen, std::string(row.gave) + ";");
        EXPECT_EQ(gaveUp, 0);
        EXPECT_EQ(app.qt.ModalTitle(), ""); // none is up
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        KillTimer(owner, kGiveUp);
        DestroyWindow(owner);
    }
}
