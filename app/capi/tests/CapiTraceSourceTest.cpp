/*
 * Tests CapiTraceSource against the scripted CAPI library, from connection to disconnect.
 * SourceFixture ties together the library, a window that stands for the session and the source
 * under test. Records queued in the library reach the window as SourceEvent messages; the window
 * copies the data and answers the block, which lets the library send more. The tests check the
 * order of events, who owns and frees blocks, and what is left in the shared registry, and they
 * pump messages until a state is reached because delivery is asynchronous.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CapiBinding.h"
#include "CapiRegistry.h"
#include "CapiTraceSource.h"
#include "RecorderMessages.h"
#include "Records.h"
#include "TestCapiLibrary.h"
#include "Windows.h"

using namespace ls::capi;
using ls::recorder::SourceEvent;
using ls::test::Bytes;
using ls::test::TestCapi;

namespace {

// The session's window as far as the source meets it: it takes every
// record, keeps the data of type 3 and answers the block, and frees the
// record.
struct SessionWindow {
    ls::ui::WindowHandle handle = ls::ui::kNoWindow;
    // Not owned. It must be set before the first data event, since the handler answers through it.
    CapiTraceSource* source = nullptr;
    std::vector<uint16_t> types;
    std::vector<Bytes> data;
    // Raw block pointers, for tests that switch the answer off; once a block is answered its
    // pointer only serves as a value to compare.
    std::vector<ls::recorder::CapiDataBlock*> views;
    bool answer = true;
    // Called after the block was copied and answered, with the number of blocks received so far,
    // this one included.
    std::function<void(size_t)> onData;

    SessionWindow() {
        handle = ls::ui::CreateWindow(ls::ui::WindowDesc{},
                                      [this](ls::ui::WindowHandle w, uint32_t m, ls::ui::WParam wp, ls::ui::LParam lp) {
                                          if (m != ls::recorder::wm::kSourceEvent) return ls::ui::LResult(0);
                                          EXPECT_EQ(ls::ui::WindowHandle(wp), w);
                                          auto* e = reinterpret_cast<SourceEvent*>(lp);
                                          types.push_back(e->type);
                                          if (e->type == SourceEvent::kData) {
                                              auto* b = static_cast<ls::recorder::CapiDataBlock*>(e->value);
                                              // The bytes are copied before the answer, because
                                              // answering gives the block back and its data may be
                                              // gone afterwards.
                                              data.emplace_back(b->data, b->data + b->length);
                                              views.push_back(b);
                                              if (answer) {
                                                  EXPECT_EQ(source->DataResponse(b), 0u);
                                              }
                                              if (onData) onData(data.size());
                                          }
                                          // The window owns the posted event, whatever its type.
                                          delete e;
                                          return ls::ui::LResult(0);
                                      });
    }
    ~SessionWindow() {
        // A test that destroys the window itself sets the handle to kNoWindow, so it is not
        // destroyed twice.
        if (handle) ls::ui::DestroyWindow(handle);
        ls::ui::PumpPending();
    }
};

// A maintenance record whose variable part tells its number.
Bytes Record(uint32_t n) {
    // The tail has n % 300 bytes, each the low byte of n, so lengths vary as well as contents.
    // Record(301) carries the number as 2D 01 00 00 and a tail of one byte 2D; Record(300) has no
    // tail.
    Bytes tail(n % 300, uint8_t(n));
    return ls::test::MaintRecord(0x0203, ls::test::Bytes{uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), 0}, tail,
                                 uint16_t(n));
}

// Member order matters: the library is made first and goes last, after the window and the source
// that depend on it.
struct SourceFixture {
    TestCapi lib;
    SessionWindow window;
    std::unique_ptr<CapiTraceSource> source = std::make_unique<CapiTraceSource>();

    SourceFixture() { window.source = source.get(); }
    ~SourceFixture() {
        // The source goes first, while window and library still exist; only then can FreeCapi tell
        // whether a load of the library was left over.
        source.reset();
        EXPECT_FALSE(FreeCapi()) << "a load of the CAPI library was left";
    }
    // The ASSERT macros leave only this helper, not the test that called it. On return the window
    // has seen exactly one event, kConnected, so later checks may use types.back().
    void Connect() {
        ASSERT_EQ(source->Open(window.handle, 1, 1, lib.Path(), ""), 0u);
        ASSERT_EQ(source->Connect(1, 27, "monitor", nullptr), 0u);
        ASSERT_TRUE(ls::test::PumpUntil([&] { return !window.types.empty(); }));
        ASSERT_EQ(window.types, std::vector<uint16_t>{SourceEvent::kConnected});
    }
    size_t BlocksLeft() {
        // The registry is shared with the wait thread, so the table is counted under its lock.
        // Empty slots are null and are skipped.
        CapiRegistry::Guard g(CapiRegistry::Instance().Lock());
        size_t n = 0;
        for (size_t i = 0; i < CapiRegistry::Instance().dataBlocks.Size(); ++i)
            n += CapiRegistry::Instance().dataBlocks.At(i) != nullptr;
        return n;
    }
};

} // namespace

TEST(CapiTraceSource, MonitorRecordsArriveAndAreAnsweredThenTheDisconnectInOrder) {
    SourceFixture f;
    f.Connect();
    EXPECT_EQ(f.source->SessionKind(), 1u);
    for (uint32_t n = 1; n <= 3; ++n) f.lib.QueueData(Record(n));
    ASSERT_TRUE(ls::test::PumpUntil([&] { return f.window.data.size() == 3; }));
    EXPECT_EQ(f.window.data, (std::vector<Bytes>{Record(1), Record(2), Record(3)}));
    ASSERT_EQ(f.source->Disconnect(), 0);
    // The title event is the last of the sequence, so waiting for it means the disconnect has run
    // through.
    ASSERT_TRUE(ls::test::PumpUntil([&] { return f.window.types.back() == SourceEvent::kTitle; }));
    // Connected is 1, data 3, disconnected 2 and title 0.
    EXPECT_EQ(f.window.types, (std::vector<uint16_t>{1, 3, 3, 3, 2, 0}));
    ls::recorder::CapiReasons reasons;
    ASSERT_TRUE(f.source->Reasons(reasons));
    EXPECT_EQ(reasons.ncci, 0u);
    EXPECT_EQ(reasons.plci, 0u);
    EXPECT_EQ(f.lib.Now().outstanding, 0u);
    EXPECT_EQ(f.BlocksLeft(), 0u);
}

TEST(CapiTraceSource, ALineThatDropsGivesTheReasons) {
    SourceFixture f;
    f.Connect();
    // The library numbers applications from 1 after a reset, and the source is the first to
    // register.
    f.lib.DropLine(1);
    ASSERT_TRUE(ls::test::PumpUntil([&] { return f.window.types.size() == 3; }));
    EXPECT_EQ(f.window.types, (std::vector<uint16_t>{1, 2, 0}));
    ls::recorder::CapiReasons reasons;
    ASSERT_TRUE(f.source->Reasons(reasons));
    // Both values come from the two indications that DropLine queues, one for the B3 connection
    // and one for the line.
    EXPECT_EQ(reasons.ncci, 0x3301u);
    EXPECT_EQ(reasons.plci, 0x3490u);
    // Before Open there are no objects to ask.
    CapiTraceSource fresh;
    EXPECT_FALSE(fresh.Reasons(reasons));
}

TEST(CapiTraceSource, RequestsGoOutAsCopiesAndTheirConfirmationsPostNothing) {
    SourceFixture f;
    f.Connect();
    Bytes request = {0x02, 0, 12, 0, 12, 0, 0x13, 0x00, 5, 0, 1, 0};
    ASSERT_EQ(f.source->SendData(request.data(), uint16_t(request.size())), 0u);
    // Kept for the comparison, as the request itself is overwritten next.
    const Bytes sent = request;
    request.assign(request.size(), 0xEE); // the caller's buffer may be reused at once
    ASSERT_TRUE(ls::test::PumpUntil([&] { return f.BlocksLeft() == 0; }));
    // The condition never holds, so this just pumps for a while and gives an unwanted event the
    // chance to show up.
    ls::test::PumpUntil([] { return false; }, 30);
    EXPECT_EQ(f.lib.SentData(), std::vector<Bytes>{sent});
    EXPECT_EQ(f.window.types, std::vector<uint16_t>{SourceEvent::kConnected});
}

TEST(CapiTraceSource, ViewsOfOtherSourcesOrAnsweredOnesAreRefused) {
    SourceFixture f;
    f.Connect();
    f.window.answer = false;
    f.lib.QueueData(Record(7));
    ASSERT_TRUE(ls::test::PumpUntil([&] { return f.window.views.size() == 1; }));
    ls::recorder::CapiDataBlock* view = f.window.views[0];
    ls::recorder::CapiDataBlock foreign;
    CapiTraceSource other;
    // Neither a block the registry does not know nor a source that does not own the block may
    // release it; the count of 1 below shows that the library got no answer.
    EXPECT_EQ(f.source->DataResponse(&foreign), kRefused);
    EXPECT_EQ(other.DataResponse(view), kRefused);
    EXPECT_EQ(f.lib.Now().outstanding, 1u);
    EXPECT_EQ(f.source->DataResponse(view), 0u);
    // A block can be answered once; the second try is refused, while a null view counts as nothing
    // to do and gives 0.
    EXPECT_EQ(f.source->DataResponse(view), kRefused);
    EXPECT_EQ(f.source->DataResponse(nullptr), 0u);
    EXPECT_EQ(f.lib.Now().outstanding, 0u);
}

TEST(CapiTraceSource, AWindowThatIsGoneLosesNothingAndLeavesNoBlock) {
    SourceFixture f;
    f.Connect();
    // Another access behind the source in the registry: the data fan-out
    // goes on past the block the source has answered (and deleted).
    CapiAccess other;
    // Being declared after the fixture, this access is destroyed before the fixture checks for
    // loads left over.
    ASSERT_EQ(other.Open(1, f.lib.Path(), ""), 0u);
    ls::ui::DestroyWindow(f.window.handle);
    f.window.handle = ls::ui::kNoWindow;
    // Twenty is more than the seven blocks the library leaves unanswered, so delivery gets to the
    // end only if the source answers blocks that no window can take.
    for (uint32_t n = 1; n <= 20; ++n) f.lib.QueueData(Record(n));
    ASSERT_TRUE(ls::test::PumpUntil([&] {
        const auto t = f.lib.Now();
        return t.pending == 0 && t.outstanding == 0 && t.queued == 0;
    }));
    EXPECT_EQ(f.BlocksLeft(), 0u);
    EXPECT_EQ(f.window.data.size(), 0u);
}

// The GUI thread answers blocks and sends requests while the wait thread
// routes, for ten thousand blocks; the sanitizers watch.
TEST(CapiTraceSource, TenThousandBlocksWithBothThreadsAtWork) {
    SourceFixture f;
    f.Connect();
    constexpr uint32_t kBlocks = 10000;
    size_t sent = 0;
    f.window.onData = [&](size_t received) {
        // Every tenth block sends a request from inside the window's handler: at 10, 20 and so on
        // up to 10000, which makes 1000.
        if (received % 10 == 0) {
            const Bytes request = Record(uint32_t(received));
            EXPECT_EQ(f.source->SendData(request.data(), uint16_t(request.size())), 0u);
            ++sent;
        }
    };
    for (uint32_t n = 0; n < kBlocks; ++n) f.lib.QueueData(Record(n));
    ASSERT_TRUE(ls::test::PumpUntil([&] { return f.window.data.size() == kBlocks; }, 120000));
    // ASSERT stops at the first wrong block, where EXPECT could print thousands of failures.
    for (uint32_t n = 0; n < kBlocks; ++n) ASSERT_EQ(f.window.data[n], Record(n)) << n;
    // The last requests may still be on their way when the last block arrives, so their data and
    // the release of their blocks are waited for.
    ASSERT_TRUE(ls::test::PumpUntil([&] { return f.lib.SentData().size() == sent && f.BlocksLeft() == 0; }));
    EXPECT_EQ(sent, kBlocks / 10);
    EXPECT_EQ(f.lib.Now().outstanding, 0u);
    ASSERT_EQ(f.source->Disconnect(), 0);
    ASSERT_TRUE(ls::test::PumpUntil([&] { return f.window.types.back() == SourceEvent::kTitle; }));
}
