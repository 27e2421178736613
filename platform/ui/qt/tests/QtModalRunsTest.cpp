// The window layer's modal runs as the Qt back end runs them in Qt's loops,
// offscreen: where a run ends, and what waits in the queue then.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <functional>

#include "Controls.h"
#include "QtApplication.h"
#include "QtBackend.h"
#include "Sheets.h"
#include "Windows.h"

using namespace ls::ui;
using ls::test::QtApplication;

namespace {

constexpr DialogTemplate kDialogs[] = {{7, "Page", 200, 100, {}}, {8, "Dialog", 200, 100, {}}};
constexpr StringEntry kNoStrings[] = {{1, "x"}};
constexpr ResourceLibrary kLibrary{"QtModalRuns", ResourceTables{kNoStrings, kDialogs}};

constexpr uint32_t kLook = msg::kApp;    // the owner looks whether the run has returned
constexpr uint32_t kEnd = msg::kApp + 1; // the dialog of a modal loop destroys itself

} // namespace

// A run ends with its window: a message posted before the end but taken
// after it (a timer of the program, a key's command) waits until the run has
// returned to its caller, which has kept what the run gave; it is taken then.
// A sheet closed by OK, and a dialog of a modal loop destroyed.
TEST(QtModalRuns, WhatWaitsAtARunsEndIsTakenOnceTheRunHasReturned) {
    QtApplication app{"ui_tests"};
    bool returned = false;
    int looks = 0, looksAfterReturn = 0;
    const WindowHandle owner = CreateWindow({}, [&](WindowHandle, uint32_t m, WParam, LParam) {
        if (m == kLook) {
            ++looks;
            looksAfterReturn += returned;
        }
        return LResult(0);
    });
    ASSERT_TRUE(IsWindow(owner));
    const std::function<void()> runs[] = {
        [&] {
            SheetDesc desc;
            desc.library = &kLibrary;
            desc.owner = owner;
            desc.caption = "Sheet";
            // The page presses OK and the owner is to look, both waiting.
            const auto page = [&](WindowHandle w, uint32_t m, WParam, LParam) {
                if (m == msg::kInitDialog) {
                    PostMessage(GetParent(w), msg::kCommand, CommandParam(sheetid::kOk, bn::kClicked));
                    PostMessage(owner, kLook);
                }
                return LResult(0);
            };
            desc.pages = {{7, "Page", page}};
            EXPECT_EQ(RunPropertySheet(desc), 1);
        },
        [&] {
            const WindowHandle dialog =
                CreateDialogFromTemplate(&kLibrary, 8, owner, [](WindowHandle w, uint32_t m, WParam, LParam) {
                    if (m == kEnd) DestroyWindow(w);
                    return LResult(0);
                });
            ShowWindow(dialog, true);
            PostMessage(dialog, kEnd);
            PostMessage(owner, kLook);
            RunModalLoop(dialog);
            EXPECT_FALSE(IsWindow(dialog));
        },
    };
    for (size_t i = 0; i < std::size(runs); ++i) {
        SCOPED_TRACE(i == 0 ? "sheet" : "modal loop");
        returned = false;
        looks = looksAfterReturn = 0;
        runs[i]();
        returned = true;
        for (int wait = 0; wait < 1000 && !looks; ++wait) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        EXPECT_EQ(looks, 1);
        EXPECT_EQ(looksAfterReturn, 1);
    }
    DestroyWindow(owner);
}

// A sheet is shown once, already modal: a window hidden and shown again at
// once may stay unmapped under a window manager that takes the first map
// late, and the keys go with it.
TEST(QtModalRuns, ASheetIsShownOnceAndModal) {
    QtApplication app{"ui_tests"};
    struct Shows : QObject {
        int count = 0;
        bool modal = true;
        bool eventFilter(QObject* watched, QEvent* event) override {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (event->type() == QEvent::Show && widget && widget->isWindow() && widget->windowTitle() == "Sheet") {
                ++count;
                modal = modal && widget->isModal();
            }
            return false;
        }
    } shows;
    QCoreApplication::instance()->installEventFilter(&shows);
    const WindowHandle owner = CreateWindow({}, [](WindowHandle, uint32_t, WParam, LParam) { return LResult(0); });
    ASSERT_TRUE(IsWindow(owner));
    SheetDesc desc;
    desc.library = &kLibrary;
    desc.owner = owner;
    desc.caption = "Sheet";
    desc.pages = {{7, "Page", [](WindowHandle w, uint32_t m, WParam, LParam) {
                       if (m == msg::kInitDialog)
                           PostMessage(GetParent(w), msg::kCommand, CommandParam(sheetid::kOk, bn::kClicked));
                       return LResult(0);
                   }}};
    EXPECT_EQ(RunPropertySheet(desc), 1);
    QCoreApplication::instance()->removeEventFilter(&shows);
    EXPECT_EQ(shows.count, 1);
    EXPECT_TRUE(shows.modal);
    DestroyWindow(owner);
}
