#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Clock.h"
#include "Windows.h"

using namespace ls::ui;

namespace {

// Every test runs on a fresh queue with a manual clock, and leaves none behind.
class MessageQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetProcessClock(&clock);
        ResetThreadQueue();
    }
    void TearDown() override {
        for (WindowHandle w : windows) DestroyWindow(w);
        ResetThreadQueue();
        SetProcessClock(nullptr);
    }
    WindowHandle Window(std::vector<Message>* seen) {
        const WindowHandle w = CreateWindow({}, [seen](WindowHandle h, uint32_t m, WParam wp, LParam lp) {
            if (seen && m != msg::kCreate && m != msg::kDestroy) seen->push_back(Message{h, m, wp, lp});
            return LResult(m == msg::kUser ? lp * 2 : 0);
        });
        windows.push_back(w);
        return w;
    }
    ManualClock clock{1000};
    std::vector<WindowHandle> windows;
};

} // namespace

TEST_F(MessageQueueTest, PostsFromSeveralThreadsArriveOnceEachInTheirOrder) {
    std::vector<Message> seen;
    const WindowHandle w = Window(&seen);
    constexpr int kThreads = 4, kPosts = 500;
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t)
        posters.emplace_back([=] {
            for (int i = 0; i < kPosts; ++i) ASSERT_TRUE(PostMessage(w, msg::kApp + 1, WParam(t), LParam(i)));
        });
    for (auto& p : posters) p.join();
    PostQuitMessage(7);
    Message m;
    while (GetMessage(m)) DispatchMessage(m);
    EXPECT_EQ(m.message, msg::kQuit);
    EXPECT_EQ(m.wParam, 7u);

    ASSERT_EQ(seen.size(), size_t(kThreads * kPosts));
    std::vector<LParam> next(kThreads, 0);
    for (const Message& s : seen) {
        ASSERT_EQ(s.window, w);
        EXPECT_EQ(s.lParam, next[s.wParam]++); // each thread's posts in the order it made them
    }
}

TEST_F(MessageQueueTest, SendFromAnotherThreadRunsOnTheWindowsThread) {
    std::vector<Message> seen;
    const WindowHandle w = Window(&seen);
    EXPECT_EQ(SendMessage(w, msg::kUser, 0, 21), 42); // same thread: at once
    std::atomic<LResult> answer{0};
    std::thread sender([&] { answer = SendMessage(w, msg::kUser, 0, 50); });
    // The answer comes once this thread looks at its queue.
    while (seen.size() < 2) {
        Message m;
        if (PeekMessage(m)) DispatchMessage(m);
        std::this_thread::yield();
    }
    sender.join();
    EXPECT_EQ(answer.load(), 100);

    // A send to a window whose thread never looks gives up at its time-out.
    LResult r = -1;
    std::thread late([&] { EXPECT_FALSE(SendMessageTimeout(w, msg::kUser, 0, 1, 20, &r)); });
    late.join();
    EXPECT_EQ(r, 0);
    // Gone windows take nothing.
    EXPECT_FALSE(PostMessage(12345678, msg::kUser));
    EXPECT_EQ(SendMessage(12345678, msg::kUser, 0, 1), 0);
}

TEST_F(MessageQueueTest, TimersFireOnTheTestClock) {
    std::vector<Message> seen;
    const WindowHandle w = Window(&seen);
    ASSERT_TRUE(SetTimer(w, 1, 1000));
    ASSERT_TRUE(SetTimer(w, 3, 100));
    EXPECT_EQ(PumpPending(), 0u); // nothing is due before the clock moves

    clock.Advance(99);
    EXPECT_EQ(PumpPending(), 0u);
    clock.Advance(1);
    EXPECT_EQ(PumpPending(), 1u);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].message, msg::kTimer);
    EXPECT_EQ(seen[0].wParam, 3u);

    // Missed periods fire once, the one due longest first: timer 3 was due
    // at 1200, timer 1 at 2000.
    clock.Advance(900);
    EXPECT_EQ(PumpPending(), 2u);
    EXPECT_EQ(seen[1].wParam, 3u);
    EXPECT_EQ(seen[2].wParam, 1u);

    ASSERT_TRUE(KillTimer(w, 3));
    EXPECT_FALSE(KillTimer(w, 3));
    clock.Advance(1000);
    EXPECT_EQ(PumpPending(), 1u);
    EXPECT_EQ(seen.back().wParam, 1u);

    // A waiting GetMessage wakes when the clock reaches the timer.
    std::thread mover([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        clock.Advance(1000);
    });
    Message m;
    ASSERT_TRUE(GetMessage(m));
    mover.join();
    EXPECT_EQ(m.message, msg::kTimer);
    EXPECT_EQ(m.wParam, 1u);

    // A destroyed window's timers are gone with it.
    DestroyWindow(w);
    clock.Advance(5000);
    EXPECT_EQ(PumpPending(), 0u);
}

TEST_F(MessageQueueTest, WindowsKeepTheirStateAndChildrenGoFirst) {
    std::vector<uint32_t> destroyed;
    WindowDesc main;
    main.text = "main";
    WindowDesc control;
    control.id = 1000;
    const WindowHandle parent = CreateWindow(main, [&](WindowHandle h, uint32_t m, WParam, LParam) {
        if (m == msg::kDestroy) destroyed.push_back(h);
        return LResult(0);
    });
    control.parent = parent;
    const WindowHandle child = CreateWindow(control, [&](WindowHandle h, uint32_t m, WParam, LParam) {
        if (m == msg::kDestroy) destroyed.push_back(h);
        return LResult(0);
    });
    EXPECT_EQ(GetDlgItem(parent, 1000), child);
    EXPECT_EQ(GetParent(child), parent);
    EXPECT_EQ(GetWindowText(parent), "main");
    EnableWindow(child, false);
    EXPECT_FALSE(IsWindowEnabled(child));
    MoveWindow(parent, Rect{1, 2, 30, 40});
    Rect r;
    ASSERT_TRUE(GetWindowRect(parent, r));
    EXPECT_EQ(r, (Rect{1, 2, 30, 40}));

    PostMessage(child, msg::kUser);
    ASSERT_TRUE(DestroyWindow(parent));
    EXPECT_EQ(destroyed, (std::vector<uint32_t>{child, parent}));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_EQ(PumpPending(), 1u); // the post is taken, and reaches nobody
}
