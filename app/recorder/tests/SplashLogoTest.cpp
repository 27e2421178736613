/*
 * Checks the splash logo's placement, result codes and ends, and the centring arithmetic behind
 * its position. The fixture puts a manual clock in place of the process clock, so a logo's time
 * passes only when a test advances it. Tests without a wait post input or move the clock, then
 * pump the queue so that the logo can react. The clock and the thread's queue outlast a single
 * test, so the fixture resets both.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "Clock.h"
#include "Controls.h"
#include "RecorderFakes.h"
#include "RecorderResources.h"
#include "SplashLogo.h"
#include "Waits.h"
#include "Windows.h"

using namespace ls::ui;
using namespace ls::recorder;

namespace {

// A 4 x 2 picture; the work area of the headless back end is 1280 x 984.
constexpr PaletteEntry kPalette[] = {{'w', 0xFFFFFF}};
constexpr BitmapTemplate kPicture{1, 4, 2, "wwwwwwww", kPalette};

struct SplashFixture : ::testing::Test {
    SplashFixture() {
        SetProcessClock(&clock);
        ResetThreadQueue();
    }
    // This body runs before the members are destroyed: the logo goes while `clock` and `ui` still
    // exist, and the process clock lets go of `clock` before it dies.
    ~SplashFixture() override {
        DestroyWindow(SplashLogoWindow());
        SetProcessClock(nullptr);
        ResetThreadQueue();
    }
    ManualClock clock;
    ls::test::ScriptedUi ui;
};

} // namespace

TEST_F(SplashFixture, ShowsTheBitmapCentredOnceAtATime) {
    EXPECT_EQ(ShowSplashLogo(nullptr, 5000, 0), 2);
    EXPECT_EQ(SplashLogoWindow(), kNoWindow);

    ASSERT_EQ(ShowSplashLogo(&kPicture, 5000, 0), 0);
    const WindowHandle logo = SplashLogoWindow();
    ASSERT_NE(logo, kNoWindow);
    EXPECT_EQ(GetWindowKind(logo), ControlKind::kPicture);
    EXPECT_EQ(GetWindowIcon(logo), &kPicture);
    EXPECT_TRUE(IsWindowVisible(logo));
    Rect r;
    GetWindowRect(logo, r);
    // Left is (1280 - 4) / 2 = 638 and top (984 - 2) / 2 = 491; the picture's size gives the other
    // two.
    EXPECT_EQ(r, (Rect{638, 491, 642, 493}));
    EXPECT_EQ(ShowSplashLogo(&kPicture, 5000, 0), 3);
}

TEST_F(SplashFixture, GoesAtItsTimeOnAKeyOrOnAClickInside) {
    struct Case {
        const char* name;
        std::vector<uint32_t> input;
        uint64_t advanceMs;
        bool gone;
    };
    // The time limit is inclusive: 4999 ms keeps the logo, 5000 ends it. A click counts only as a
    // press and a release together.
    const Case cases[] = {
        {"before its time", {}, 4999, false},
        {"at its time", {}, 5000, true},
        {"a key", {msg::kChar}, 0, true},
        {"a click", {msg::kLButtonDown, msg::kLButtonUp}, 0, true},
        {"a release of a press outside", {msg::kLButtonUp}, 0, false},
        {"a press not yet released", {msg::kLButtonDown}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(ShowSplashLogo(&kPicture, 5000, 0), 0);
        const WindowHandle logo = SplashLogoWindow();
        for (uint32_t m : c.input) PostMessage(logo, m, 'x');
        clock.Advance(c.advanceMs);
        PumpPending();
        EXPECT_EQ(IsWindow(logo), !c.gone);
        // A logo that stayed must go here, or the next case's call would return 3.
        DestroyWindow(logo);
        EXPECT_EQ(SplashLogoWindow(), kNoWindow);
    }
}

TEST_F(SplashFixture, WaitingKeepsTheCallerUntilTheLogoHasGone) {
    // The test's clock moves on once the logo is up; the caller, waiting in
    // the logo's loop, comes back when its time is over.
    std::thread time([&] {
        // Advancing before the logo is up would leave its 5000 ms still to run, with nothing to
        // move the clock again.
        ls::test::PollUntil([] { return SplashLogoWindow() != kNoWindow; }, ls::test::kEventLimit,
                            std::chrono::milliseconds(1));
        clock.Advance(5000);
    });
    EXPECT_EQ(ShowSplashLogo(&kPicture, 5000, kSplashWait), 0);
    time.join();
    EXPECT_EQ(SplashLogoWindow(), kNoWindow);
    EXPECT_EQ(clock.NowMs(), 5000u);
}

TEST_F(SplashFixture, TheResourceLibraryHoldsTheLogo) {
    ls::resources::RegisterRecorderLibraries();
    const BitmapTemplate* logo = LoadLibrary(ls::resources::kResourceLibrary)->Bitmap(1000);
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(ShowSplashLogo(logo, 5000, 0), 0);
}

TEST(CentreInWorkArea, CentresAndKeepsWithinTheWorkArea) {
    ls::test::ScriptedUi ui;
    struct Case {
        Rect workArea;
        int width, height;
        Rect expected;
    };
    // The second area is the first moved by (100, 50), so 590 becomes 690 and 467 becomes 517. The
    // third size exceeds the area and is cut to it.
    const Case cases[] = {
        {{0, 0, 1280, 984}, 100, 50, {590, 467, 690, 517}},
        {{100, 50, 1380, 1034}, 100, 50, {690, 517, 790, 567}},
        {{0, 0, 1280, 984}, 2000, 1200, {0, 0, 1280, 984}},
    };
    for (const Case& c : cases) {
        ui.SetScreen(c.workArea, c.workArea);
        EXPECT_EQ(CentreInWorkArea(c.width, c.height), c.expected);
    }
}
