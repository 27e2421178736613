// A stop of the main window's while a stop is under way.
#include <gtest/gtest.h>

#include <functional>

#include "MainWindowFixture.h"
#include "RecorderMessages.h"

using namespace ls::recorder;
using enum TraceSession::ConnectionType;
using namespace ls::test;
using namespace ls::ui;

// While a stop is under way (the status says that the set is being closed),
// F6, the menu's Stop and a posted stop do nothing more: no second question,
// no second stop; the toolbar's stop and the menu's are off. The recording
// closes as the first stop has it.
TEST(MainWindowStop, ASecondStopDuringTheStopDoesNothing) {
    const struct Road {
        const char* name;
        std::function<bool(WindowHandle)> stop; // false: the road did not take it
    } roads[] = {
        {"F6", [](WindowHandle w) { return TranslateAccelerator(w, key::kF1 + 5, 0); }},
        {"the menu", [](WindowHandle w) { return ChooseMenuEntry(w, cmd::kStopRecording); }},
        {"a posted command",
         [](WindowHandle w) { return PostMessage(w, msg::kCommand, CommandParam(cmd::kStopRecording)); }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        MainWindowFixture f;
        f.Open();
        SetWindowAccelerators(f.W(), f.env.resources->Accelerators(ids::kAccelerators));
        f.Command(cmd::kStartRecording);
        ASSERT_NE(f.window->Recording(), nullptr);
        f.ui.AnswerBox(mb::kIdYes);
        ASSERT_TRUE(TranslateAccelerator(f.W(), key::kF1 + 5, 0));
        PumpPending();
        ASSERT_EQ(f.ui.Boxes().size(), 1u);
        f.Ticks(10);
        EXPECT_EQ(f.Status(), "Closing report set 1");
        EXPECT_FALSE(ClickToolbarButton(f.window->Toolbar(), cmd::kStopRecording));
        const MenuHandle menu = GetSubMenu(GetMenu(f.W()), 1);
        SendMessage(f.W(), msg::kInitMenuPopup, WParam(menu), 1);
        EXPECT_FALSE(GetMenuEntry(menu, cmd::kStopRecording).Enabled());
        road.stop(f.W()); // a posted command reaches the window all the same
        PumpPending();
        EXPECT_EQ(f.ui.Boxes().size(), 1u);
        EXPECT_EQ(f.ui.Unscripted(), 0);
        EXPECT_EQ(f.Status(), "Closing report set 1");
        EXPECT_FALSE(f.StopButton());
        f.Ticks(11); // the 21st tick of the first stop's wait
        EXPECT_EQ(f.window->Recording(), nullptr);
        EXPECT_EQ(f.Status(), "Report set 1 closed");
    }
}
