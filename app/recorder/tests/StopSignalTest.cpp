// A stop signal (SIGTERM, SIGINT, SIGHUP), or the display's loss, while a
// write-through recording's link still holds many records: the close stores
// them for a bounded time of the window's clock only, then drops the rest
// and the program ends with its files whole.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <unistd.h>

#include "PumpUntil.h"
#include "RecorderMessages.h"
#include "StartUpFixture.h"
#include "TraceText.h"

using namespace ls::recorder;
using namespace ls::test;
using namespace ls::ui;

namespace {

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The bytes the records of the file cover, cut by their totalLength.
size_t RecordBytes(const std::vector<Bytes>& records) {
    size_t n = 0;
    for (const Bytes& r : records) n += r.size();
    return n;
}

// The .pro report's last lines after a drop of 1234 records: why they were
// dropped, behind the line that says why the recording ended (if any).
const std::string kDroppedAtSignal =
    "\n*** 1234 records were not stored: they were dropped when a stop signal ended the recording.\n";
const std::string kDroppedAtLoss = "\n*** 1234 records were not stored: they were dropped when the display was lost.\n";
const std::string kEndedByLoss = "\n*** Recording ended: the display was lost.";

} // namespace

// The close stores on for 5 s of the window's clock after the signal, then
// drops what is left: the program ends, the trace file ends with its end
// record and the .pro report with the count of the records dropped, and no
// box is shown. A second signal, or one while the wait-or-drop question is
// open (which it closes), drops at once. The display's loss ends the program
// the same way; during the end that a signal began it changes nothing, and
// a first signal after it (Ctrl+C on xvfb-run ends the display too) does not
// drop at once either.
TEST(StopSignal, TheCloseStoresForFiveSecondsAtMostThenDropsTheRest) {
    enum class When { kRecording, kClosing, kSecondSignal, kQuestionOpen, kLossInTheSignalsEnd, kSignalAfterTheLoss };
    const struct Case {
        const char* name;
        When when;
        EndCause cause;  // what ends the program (the first of two)
        unsigned waitMs; // of the window's clock before the drop, from the last of them
        size_t boxes;    // the stop's question, the wait-or-drop question
        std::string end; // the .pro report's end
    } cases[] = {
        {"during the recording", When::kRecording, EndCause::kStopSignal, 5000, 0, kDroppedAtSignal},
        {"during the close", When::kClosing, EndCause::kStopSignal, 5000, 1, kDroppedAtSignal},
        {"a second signal", When::kSecondSignal, EndCause::kStopSignal, 0, 1, kDroppedAtSignal},
        {"while the question is open", When::kQuestionOpen, EndCause::kStopSignal, 0, 2, kDroppedAtSignal},
        {"the display lost during the recording", When::kRecording, EndCause::kDisplayLost, 5000, 0,
         kEndedByLoss + kDroppedAtLoss},
        // The user's stop ended the recording; the loss ended the wait.
        {"the display lost during the close", When::kClosing, EndCause::kDisplayLost, 5000, 1, kDroppedAtLoss},
        // Its box gone, the question waits for no answer.
        {"the display lost while the question is open", When::kQuestionOpen, EndCause::kDisplayLost, 5000, 2,
         kDroppedAtLoss},
        {"the display lost 2 s into the signal's end", When::kLossInTheSignalsEnd, EndCause::kStopSignal, 3000, 1,
         kDroppedAtSignal},
        {"a signal after the display's loss", When::kSignalAfterTheLoss, EndCause::kDisplayLost, 5000, 1,
         kDroppedAtLoss},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainWindowFixture f;
        FakeLink* link = f.StartWithFullQueue(1234);
        ASSERT_NE(link, nullptr);
        const WindowHandle w = f.W();
        auto end = [&](EndCause cause) {
            PostMessage(w, wm::kEndBySignal, WParam(cause));
            PumpPending();
        };
        if (c.when != When::kRecording) {
            ASSERT_TRUE(f.StopToTheClose(*link));
        }
        switch (c.when) {
        case When::kRecording:
            end(c.cause);
            ASSERT_TRUE(PumpUntil([&] { return link->InDisconnect(); }));
            break;
        case When::kClosing: end(c.cause); break;
        case When::kSecondSignal:
            end(c.cause);
            end(EndCause::kStopSignal);
            break;
        case When::kQuestionOpen:
            // The user asks again and would wait; the signal comes meanwhile.
            f.ui.AnswerBoxAfter([&] { PostMessage(w, wm::kEndBySignal, WParam(c.cause)); }, mb::kIdYes);
            f.Command(cmd::kStopRecording);
            break;
        case When::kLossInTheSignalsEnd:
            end(c.cause);
            f.clock.Advance(2000);
            end(EndCause::kDisplayLost);
            break;
        case When::kSignalAfterTheLoss:
            end(c.cause);
            end(EndCause::kStopSignal);
            break;
        }
        if (c.waitMs) {
            f.clock.Advance(c.waitMs - 1);
            PumpPending();
            EXPECT_TRUE(link->InDisconnect()); // still storing
            EXPECT_TRUE(IsWindow(w));
            f.clock.Advance(1);
        }
        ASSERT_TRUE(PumpUntil([&] { return !IsWindow(w); }));
        EXPECT_EQ(f.ui.Boxes().size(), c.boxes);
        if (c.when == When::kQuestionOpen && f.ui.Boxes().size() == 2) {
            EXPECT_EQ(f.ui.Boxes()[1].text.rfind("The recording is still storing at least 1234 records in ", 0), 0u);
        }
        const std::string trace = f.dir.File("report1.cdm");
        const std::vector<Bytes> records = RecordsOf(trace);
        ASSERT_FALSE(records.empty());
        EXPECT_EQ(RecordBytes(records), FileBytes(trace).size()); // whole records to the last byte
        EXPECT_EQ(CommandOf(records.front()), ls::command::kInfoBegin);
        EXPECT_EQ(CommandOf(records.back()), ls::command::kEndMsg);
        std::string pro;
        ls::platform::ReadWholeFile(f.dir.File("report1.pro"), pro);
        const size_t decoded = pro.find("End of trace"); // decoded to the end record
        ASSERT_NE(decoded, std::string::npos);
        EXPECT_EQ(pro.substr(pro.find('\n', decoded)), c.end);
        Message m;
        ASSERT_TRUE(PeekMessage(m));
        EXPECT_EQ(m.message, msg::kQuit);
    }
}

// Signals as the system sends them, to the running program: the first one
// begins the close, which waits on the window's clock, and a second one
// drops what is left at once; the program ends asking nothing.
TEST(StopSignal, ASecondSignalFromTheSystemDropsAtOnce) {
    StartUpFixture s;
    s.sources.nextLink.slowDisconnect = true;
    s.sources.nextLink.queued = 1234;
    s.loop = [&](WindowHandle main) {
        PostMessage(main, msg::kCommand, CommandParam(cmd::kStartRecording), 0);
        PumpPending();
        EXPECT_TRUE(WaitForStart(*MainWindow::Of(main)));
        FakeLink* link = s.sources.link;
        ::kill(::getpid(), SIGTERM);
        EXPECT_TRUE(link && PumpUntil([&] { return link->InDisconnect(); }));
        ::kill(::getpid(), SIGINT);
        Message m;
        while (GetMessage(m)) DispatchForLoop(m, main);
        return int(m.wParam);
    };
    EXPECT_EQ(s.Run({"-N"}), 0);
    EXPECT_TRUE(s.ui.Boxes().empty());
    const std::vector<Bytes> records = RecordsOf(s.dir.File("report1.cdm"));
    EXPECT_TRUE(!records.empty() && CommandOf(records.back()) == ls::command::kEndMsg);
    std::string pro;
    ls::platform::ReadWholeFile(s.dir.File("report1.pro"), pro);
    EXPECT_TRUE(EndsWith(pro, kDroppedAtSignal)) << pro;
}

// The .pro report counts one dropped record in the singular, more in the plural.
TEST(StopSignal, TheCountOfDroppedRecordsTakesTheSingularForOne) {
    for (const auto& [queued, note] :
         {std::pair<uint64_t, std::string>{1, "\n*** 1 record was not stored: it was dropped when a stop signal ended "
                                              "the recording.\n"},
          std::pair<uint64_t, std::string>{2, "\n*** 2 records were not stored: they were dropped when a stop signal "
                                              "ended the recording.\n"}}) {
        SCOPED_TRACE(queued);
        MainWindowFixture f;
        FakeLink* link = f.StartWithFullQueue(queued);
        ASSERT_NE(link, nullptr);
        ASSERT_TRUE(f.StopToTheClose(*link));
        const WindowHandle w = f.W();
        for (int signal = 0; signal < 2; ++signal) { // a second one drops at once
            PostMessage(w, wm::kEndBySignal, WParam(EndCause::kStopSignal));
            PumpPending();
        }
        ASSERT_TRUE(PumpUntil([&] { return !IsWindow(w); }));
        std::string pro;
        ls::platform::ReadWholeFile(f.dir.File("report1.pro"), pro);
        EXPECT_TRUE(EndsWith(pro, note)) << pro.substr(pro.size() > 200 ? pro.size() - 200 : 0);
    }
}
