// A disk that fills during a recording, a conversion or at a stop, on a
// small file system, and a file-size limit: nothing written is left cut,
// every loss is counted, and the reports and the window say so.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <thread>

#include "PumpUntil.h"
#include "RecorderMessages.h"
#include "SessionFixture.h"
#include "SmallDisk.h"
#include "StartUpFixture.h"
#include "TraceText.h"
#include "Utilities.h"
#include "Waits.h"

using namespace ls::recorder;
using enum TraceSession::ConnectionType;
using namespace ls::test;

namespace {

// The errno of a full disk: ENOSPC on the tmpfs, EFBIG past the file-size limit.
int FullDiskError(const SmallDisk& disk) { return disk.GetKind() == SmallDisk::Kind::kTmpfs ? ENOSPC : EFBIG; }
// How the English window's boxes say it.
std::string FullDiskReason(const SmallDisk& disk) {
    return disk.GetKind() == SmallDisk::Kind::kTmpfs ? "the disk is full" : "the file is too large";
}
// How the .pro report's note line says it.
std::string LostNoteReason(const SmallDisk& disk) {
    return disk.GetKind() == SmallDisk::Kind::kTmpfs ? "the disk was full" : EnglishSystemReason(EFBIG);
}

int Result() { return ::testing::Test::HasFailure() ? 1 : 0; }

void Deliver(uint16_t source, const Bytes& record) {
    const Bytes m = LinkMessage(source, record);
    LinkCallback(m.data(), m.size(), 0);
}

// The .cdm file of the frames that the stored recording frames.
Bytes StoredFrames(uint32_t frames) {
    const std::vector<Bytes> records = StoredRecording();
    Bytes all;
    for (size_t k = 0; k + 1 < records.size(); ++k) PutBytes(all, records[k]);
    for (uint32_t i = 0; i < frames; ++i) PutBytes(all, LiveFrame(i));
    PutBytes(all, records.back());
    return all;
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The lines of `text` from its start up to a line end: true when `part` is
// such a start.
bool WholeLinesOf(const std::string& text, const std::string& part) {
    return part.size() <= text.size() && text.compare(0, part.size(), part) == 0 &&
           (part.empty() || part.back() == '\n');
}

} // namespace

// The writer's file keeps whole texts when the disk refuses a write; the
// texts of the records lost are counted; once the disk clears it goes on.
TEST(FullDisk, ReportWriterKeepsWholeTextsAndCountsWhatItLost) {
    const int status = RunOnSmallDisk(256 * 1024, [](SmallDisk& disk) {
        const std::string name = disk.File("report.pro");
        TextFileWriter w;
        EXPECT_TRUE(w.Open(name.c_str()));
        w.WriteLine("first record");
        w.EndRecord();
        EXPECT_TRUE(w.Flush());
        disk.Fill(name, 10);
        const std::string line(3000, 'x');
        for (int i = 0; i < 3; ++i) {
            w.WriteLine(line.c_str());
            w.EndRecord();
        }
        EXPECT_FALSE(w.Flush());
        EXPECT_EQ(FileText(name), "first record\n");
        EXPECT_EQ(w.Error(), FullDiskError(disk));
        EXPECT_TRUE(w.Failing());
        EXPECT_EQ(w.LostRecords(), 3u);
        disk.Clear();
        w.WriteLine("after");
        w.EndRecord();
        EXPECT_TRUE(w.Flush());
        EXPECT_FALSE(w.Failing());
        EXPECT_EQ(w.Error(), FullDiskError(disk)); // the first refusal stays known
        EXPECT_EQ(FileText(name), "first record\nafter\n");
        w.Close();
        return Result();
    });
    EXPECT_EQ(status, 0);
}

// A conversion whose reports fill the disk stops at the refused write: the
// window is told the errno and the session names the report. Cut reports
// never take the place of whole ones: where earlier reports stand (both, or
// one) they stay byte for byte and nothing is left beside them; where none
// stand, the cut ones go in place, both ending with the note, whole texts
// before it.
TEST(FullDisk, ACutConversionKeepsEarlierReportsOrPlacesCutOnesThatSaySo) {
    constexpr uint32_t kFrames = 6000;
    constexpr size_t kDisk = 1536 * 1024;
    enum Earlier { kNone, kBoth, kProOnly };
    for (const Earlier earlier : {kNone, kBoth, kProOnly}) {
        SCOPED_TRACE(earlier == kNone   ? "no earlier reports"
                     : earlier == kBoth ? "earlier reports"
                                        : "an earlier .pro");
        const int status = RunOnSmallDisk(kDisk, [earlier](SmallDisk& disk) {
            const std::string input = disk.File("big.cdm");
            WriteFile(input, StoredFrames(kFrames));
            const std::string pro = disk.File("big.pro"), txt = disk.File("big.txt");
            const Bytes earlierPro = {'w', 'h', 'o', 'l', 'e', '\n'}, earlierTxt = {'t', 'x', 't'};
            if (earlier != kNone) WriteFile(pro, earlierPro);
            if (earlier == kBoth) WriteFile(txt, earlierTxt);
            SessionFixture f;
            f.session = std::make_unique<TraceSession>(f.env);
            EXPECT_EQ(f.session->Open({.owner = f.window,
                                       .sessionKind = TraceSession::kConversion,
                                       .reports = {pro, txt, input},
                                       .settings = f.settings,
                                       .viewingFlags = 0x000100}),
                      0);
            // From here on the reports get what is left of 1 MiB.
            if (disk.GetKind() == SmallDisk::Kind::kFileSizeLimit) disk.Fill(input, 0);
            const auto start = std::chrono::steady_clock::now();
            EXPECT_TRUE(f.session->StartConversion());
            f.session->WaitForConversion();
            EXPECT_LT(std::chrono::steady_clock::now() - start, ls::test::kEventLimit);
            const std::vector<ls::ui::Message> posted = f.Posted();
            EXPECT_EQ(posted.size(), 1u);
            if (!posted.empty()) {
                EXPECT_EQ(posted[0].message, wm::kConversionDone);
                EXPECT_EQ(posted[0].lParam, FullDiskError(disk));
            }
            EXPECT_EQ(f.session->WriteError(), FullDiskError(disk));
            const std::string failed = f.session->FailedReport();
            EXPECT_TRUE(failed == pro || failed == txt) << failed;
            EXPECT_EQ(f.session->ConversionCut(),
                      earlier == kNone ? TraceSession::Cut::kCutInPlace : TraceSession::Cut::kEarlierKept);
            if (earlier != kNone) {
                // Nothing beside them once the end is told, while its box is up.
                size_t files = 0;
                for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(disk.Path())) ++files;
                EXPECT_EQ(files, earlier == kBoth ? 3u : 2u);
                f.session->Close();
                EXPECT_EQ(FileBytes(pro), earlierPro);
                if (earlier == kBoth) EXPECT_EQ(FileBytes(txt), earlierTxt);
                else EXPECT_FALSE(PathExists(txt.c_str()));
                return Result();
            }
            f.session->Close();
            const Reports want = ExpectedReports(input, OptionSetOf(f.settings), false);
            EXPECT_GT(want.pro.size(), size_t(kDisk)); // more than the disk holds
            const std::string note = "*** This report is incomplete: writing it failed (" +
                                     EnglishSystemReason(FullDiskError(disk)) + ").\n";
            for (const auto& [name, whole] : {std::pair{pro, want.pro}, std::pair{txt, want.txt}}) {
                const std::string got = FileText(name);
                if (!EndsWith(got, note)) {
                    ADD_FAILURE() << "no note at the end of " << name << ", " << got.size() << " bytes";
                    continue;
                }
                const std::string text = got.substr(0, got.size() - note.size());
                EXPECT_FALSE(text.empty()) << name;
                EXPECT_TRUE(WholeLinesOf(whole, text)) << name << ": " << text.size();
            }
            return Result();
        });
        EXPECT_EQ(status, 0);
    }
}

// A recording through a disk that fills and clears again: every record is
// in the trace file whole or not at all, the file converts to its end, the
// session says the disk is full while it is, and the .pro report counts the
// records lost; the end record is there once the disk has room.
TEST(FullDisk, RecordingThroughADiskThatFillsAndClears) {
    const int status = RunOnSmallDisk(512 * 1024, [](SmallDisk& disk) {
        setenv("TMPDIR", disk.Path().c_str(), 1);
        SessionFixture f;
        EXPECT_EQ(f.Open(kLocalService), 0);
        SetRecordingSession(f.session.get());
        EXPECT_EQ(f.session->StartMonitor(1), 0);
        uint32_t i = 0;
        for (; i < 200; ++i) Deliver(7, LiveFrame(i));
        EXPECT_FALSE(f.session->StoreFailing());
        // A few bytes of room: the next record is written in part
        // by the system, and cut off again.
        disk.Fill(f.trace, 7);
        const size_t before = f.Records().size();
        for (; i < 400; ++i) Deliver(7, LiveFrame(i));
        EXPECT_TRUE(f.session->StoreFailing());
        // What still fitted the last block of the file, whole.
        const size_t whileFull = f.Records().size() - before;
        EXPECT_LT(whileFull, 100u);
        disk.Clear();
        for (; i < 500; ++i) Deliver(7, LiveFrame(i));
        EXPECT_FALSE(f.session->StoreFailing());
        const uint64_t lost = f.session->LostRecords();
        EXPECT_EQ(lost, 200u - whileFull);
        EXPECT_EQ(f.session->Stop(), 0);
        SetRecordingSession(nullptr);
        f.session->Close();

        const std::vector<Bytes> r = f.Records();
        EXPECT_EQ(r.size(), 5u + 500u - lost + 1u + 1u); // the start, the frames, the stop, the end
        EXPECT_EQ(CommandOf(r.back()), ls::command::kEndMsg);
        const Reports want = ExpectedReports(f.trace, OptionSetOf(f.settings), false);
        EXPECT_NE(want.pro.find("ZOLM_END_MSG"), std::string::npos); // read to its end
        const std::string note =
            "*** " + std::to_string(lost) + " records could not be stored: " + LostNoteReason(disk) + ".\n";
        EXPECT_EQ(FileText(f.pro), want.pro + note);
        EXPECT_EQ(FileText(f.txt), want.txt);
        return Result();
    });
    EXPECT_EQ(status, 0);
}

// A disk that does not clear: once no record was stored for the limit while
// records kept coming, the window is told, once; the end record is lost as
// well, and counted.
TEST(FullDisk, RecordingThatStoresNothingForTheLimitTellsTheWindowOnce) {
    const int status = RunOnSmallDisk(256 * 1024, [](SmallDisk& disk) {
        setenv("TMPDIR", disk.Path().c_str(), 1);
        SessionFixture f;
        f.env.diskFullLimitMs = 200;
        EXPECT_EQ(f.Open(kLocalService), 0);
        SetRecordingSession(f.session.get());
        EXPECT_EQ(f.session->StartMonitor(1), 0);
        disk.Fill(f.trace, 0);
        auto told = [&] {
            size_t n = 0;
            for (const ls::ui::Message& m : f.Posted()) n += m.message == wm::kDiskFull;
            return n;
        };
        const auto start = std::chrono::steady_clock::now();
        uint32_t i = 0;
        while (told() == 0 && std::chrono::steady_clock::now() - start < ls::test::kEventLimit) {
            Deliver(7, LiveFrame(i++));
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        for (int k = 0; k < 20; ++k) Deliver(7, LiveFrame(i++));
        EXPECT_EQ(told(), 1u);
        EXPECT_EQ(f.session->Stop(), 0);
        SetRecordingSession(nullptr);
        f.session->Close();
        // Every record written whole, up to the disk's end; the
        // rest counted, the stop's request and the end record too.
        const std::vector<Bytes> r = f.Records();
        EXPECT_NE(CommandOf(r.back()), ls::command::kEndMsg);
        EXPECT_EQ(r.size() + f.session->LostRecords(), 5u + i + 2u);
        return Result();
    });
    EXPECT_EQ(status, 0);
}

// A disk that is full at the stop: the text the reports still held cannot be
// written, and a box names the report and the reason. A trace file with room
// kept ahead is whole to be converted again; one past a file-size limit has
// no room for the stop's records: it ends before its end record, and the box
// says so, how many records it holds and that it still converts. (On the
// tmpfs a small record may still fit the file's last page.)
TEST(FullDisk, ReportsThatTheStopCannotWriteAreSaidInABox) {
    const struct Case {
        const char* name;
        const char* disk; // LS_SMALL_DISK
        size_t bytes;
        size_t slack; // of the trace file
        const char* traceFile;
        size_t records;
        uint16_t last;
    } cases[] = {
        {"room kept ahead", "", 4 << 20, 4096, " is whole: File / Convert trace file makes the reports again.",
         5 + 200 + 1 + 1, ls::command::kEndMsg}, // the start, the frames, the stop, the end
        {"past a file-size limit", "limit", 512 * 1024, 0,
         " is cut: it holds 205 records. File / Convert trace file can still make reports from what it holds.", 5 + 200,
         kProTraceDataInd}, // not the stop, not the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnvValue stand("LS_SMALL_DISK", c.disk);
        const int status = RunOnSmallDisk(c.bytes, [&c](SmallDisk& disk) {
            setenv("TMPDIR", disk.Path().c_str(), 1);
            MainWindowFixture f;
            f.Open();
            f.Command(cmd::kStartRecording);
            EXPECT_NE(f.window->Recording(), nullptr);
            for (uint32_t i = 0; i < 200; ++i) Deliver(7, LiveFrame(i));
            const std::string trace = f.dir.File("report1.cdm"), pro = f.dir.File("report1.pro");
            disk.Fill(trace, c.slack);
            f.ui.AnswerBox(ls::ui::mb::kIdYes);
            f.Command(cmd::kStopRecording);
            f.Ticks(21);
            EXPECT_EQ(f.window->Recording(), nullptr);
            const auto boxes = f.ui.Boxes();
            EXPECT_EQ(boxes.size(), 2u); // the stop's question, and this
            if (boxes.size() == 2) {
                EXPECT_EQ(boxes[1].text, "The report " + pro + " cannot be written: " + FullDiskReason(disk) +
                                             ".\nThe trace file " + trace + c.traceFile);
                EXPECT_EQ(boxes[1].caption, "Error");
            }
            disk.Clear();
            const std::vector<Bytes> r = RecordsOf(trace);
            EXPECT_EQ(r.size(), c.records);
            EXPECT_TRUE(!r.empty() && CommandOf(r.back()) == c.last);
            return Result();
        });
        EXPECT_EQ(status, 0);
    }
}

// Past a file-size limit (ulimit -f) a write fails with EFBIG; the signal
// that would end the program there is the recorder's to ignore, so the
// child starts with it as a program does. A recording then refuses the
// records whole and counts them, in the status bar, the box and the note
// line, as for a full disk; a conversion stops with the box that names the
// report and the reason.
TEST(FileSizeLimit, RecordingAndConversionTakeItAsAFullDisk) {
    EnvValue stand("LS_SMALL_DISK", "limit");
    for (const bool recording : {true, false}) {
        SCOPED_TRACE(recording ? "recording" : "conversion");
        const int status = RunOnSmallDisk(1 << 20, [recording](SmallDisk& disk) {
            std::signal(SIGXFSZ, SIG_DFL);
            setenv("TMPDIR", disk.Path().c_str(), 1);
            StartUpFixture s;
            const std::string input = s.dir.File("big.cdm");
            if (!recording) WriteFile(input, StoredFrames(6000));
            s.loop = [&](ls::ui::WindowHandle main) {
                MainWindow* w = MainWindow::Of(main);
                auto status = [&] { return ls::ui::StatusText(w->StatusBar(), 0); };
                if (!recording) {
                    // The reports may grow to the input's size only.
                    disk.Fill(input, 0);
                    s.ui.AnswerFileDialog(ls::ui::FileDialogResult{true, input, 0});
                    ls::ui::PostMessage(main, ls::ui::msg::kCommand, ls::ui::CommandParam(cmd::kConvertTraceFile));
                    EXPECT_TRUE(PumpUntil([&] { return !s.ui.Boxes().empty(); }));
                    disk.Clear();
                    const std::string pro = WithExtension(input, ".pro"), txt = WithExtension(input, ".txt");
                    // No earlier reports: the cut ones are in place, and say so.
                    const std::string reason = " cannot be written: the file is too large.\nThe reports are in "
                                               "place but cut short; their last line says so.";
                    EXPECT_TRUE(!s.ui.Boxes().empty() && (s.ui.Boxes()[0].text == "The report " + pro + reason ||
                                                          s.ui.Boxes()[0].text == "The report " + txt + reason))
                        << (s.ui.Boxes().empty() ? "" : s.ui.Boxes()[0].text);
                    return StartUpFixture::Close(main);
                }
                ls::ui::PostMessage(main, ls::ui::msg::kCommand, ls::ui::CommandParam(cmd::kStartRecording));
                ls::ui::PumpPending();
                WaitForStart(*w);
                if (!w->Recording()) {
                    ADD_FAILURE() << "no recording";
                    return StartUpFixture::Close(main);
                }
                const std::string trace = s.dir.File("report1.cdm");
                for (uint32_t i = 0; i < 50; ++i) Deliver(7, LiveFrame(i));
                disk.Fill(trace, 7);
                for (uint32_t i = 50; i < 100; ++i) Deliver(7, LiveFrame(i));
                w->OnClockTimer();
                EXPECT_EQ(status(), "Disk full: 50 lost");
                const auto tips = ls::ui::ToolTipTools(w->ToolTips());
                EXPECT_TRUE(!tips.empty() && tips[0].text == "Disk full: 50 lost"); // whole where the part is narrow
                ls::ui::PostMessage(main, wm::kDiskFull);
                ls::ui::PumpPending();
                EXPECT_EQ(s.ui.Boxes().size(), 1u); // the stop asks nothing
                EXPECT_EQ(s.BoxTexts(),
                          std::vector<std::string>{"The disk of the data folder " + s.dir.Path() +
                                                   " is full and does not clear: the recording into " + trace +
                                                   " has been ended. 51 records could not be "
                                                   "stored."});
                disk.Clear();
                s.Ticks(21);
                EXPECT_TRUE(PumpUntil([&] { return w->Recording() == nullptr; }));
                std::string pro;
                ls::platform::ReadWholeFile(s.dir.File("report1.pro"), pro);
                // The note names the refusal's reason, as the box and errno do.
                EXPECT_TRUE(EndsWith(pro, "*** 51 records could not be stored: File too large.\n")) << pro.size();
                const std::vector<Bytes> r = RecordsOf(trace);
                EXPECT_EQ(r.size(), 5u + 50u + 1u);
                EXPECT_TRUE(!r.empty() && CommandOf(r.back()) == ls::command::kEndMsg);
                return StartUpFixture::Close(main);
            };
            EXPECT_EQ(s.Run({"-N"}), 0);
            return Result();
        });
        EXPECT_EQ(status, 0);
    }
}

// A disk that fills while a write-through close stores what its link still
// holds: the status bar and the Exit question say that the disk is full, as
// during the recording, and how many records are still to come; also when a
// record fits again for a moment, until a second passes with none refused.
TEST(FullDisk, ADiskThatFillsDuringTheCloseIsSaid) {
    const int status = RunOnSmallDisk(512 * 1024, [](SmallDisk& disk) {
        setenv("TMPDIR", disk.Path().c_str(), 1);
        MainWindowFixture f;
        FakeLink* link = f.StartWithFullQueue(1234);
        if (!link) {
            ADD_FAILURE() << "no recording";
            return 1;
        }
        for (uint32_t i = 0; i < 50; ++i) Deliver(7, LiveFrame(i));
        EXPECT_TRUE(f.StopToTheClose(*link));
        f.window->OnClockTimer();
        EXPECT_EQ(f.Status(), "Storing: at least 1234");

        const std::string trace = f.dir.File("report1.cdm");
        disk.Fill(trace, 0);
        const size_t before = RecordsOf(trace).size();
        // What the close takes from the link: what still fits the last block
        // of the file is stored whole, then 30 more are refused.
        uint32_t i = 50;
        while (!f.window->Recording()->StoreFailing() && i < 1000) Deliver(7, LiveFrame(i++));
        for (const uint32_t end = i + 29; i < end;) Deliver(7, LiveFrame(i++));
        const std::string lost = std::to_string(i - 50 - (RecordsOf(trace).size() - before));
        // A record that fits again: the last write was not refused.
        disk.Clear();
        Deliver(7, LiveFrame(i++));
        EXPECT_FALSE(f.window->Recording()->StoreFailing());

        // The question of Exit, asked by a second Stop too (Exit would also
        // save the settings, whose file is on the small disk).
        f.ui.AnswerBox(ls::ui::mb::kIdYes); // wait
        f.Command(cmd::kStopRecording);
        const auto boxes = f.ui.Boxes();
        EXPECT_EQ(boxes.size(), 2u);
        if (boxes.size() == 2) {
            EXPECT_EQ(boxes[1].text, "The disk of the data folder\n" + f.dir.Path() + "\nis full: " + lost +
                                         " records could not be stored in the trace file\n" + trace +
                                         "\nand the recording still has at least 1234 to store. Wait for them? While "
                                         "the disk stays full, they are lost as well. No drops them; the report "
                                         "counts them.");
        }
        f.window->OnClockTimer();
        EXPECT_EQ(f.Status(), "Disk full: " + lost + " lost");
        const auto tips = ls::ui::ToolTipTools(f.window->ToolTips());
        EXPECT_TRUE(!tips.empty() && tips[0].text == "Disk full: " + lost + " lost\nStoring: at least 1234");
        f.window->OnClockTimer(); // a second without a refusal
        EXPECT_EQ(f.Status(), "Storing: at least 1234");
        link->ReleaseDisconnect();
        EXPECT_TRUE(PumpUntil([&] { return f.window->Recording() == nullptr; }));
        return Result();
    });
    EXPECT_EQ(status, 0);
}

// A write-through close that the user gives up (No) on a disk that is full:
// the box names the report that cannot be written, and says what the trace
// file holds (its end record, without what was dropped) and that it makes
// the reports.
TEST(FullDisk, AGivenUpCloseSaysWhatTheTraceFileHolds) {
    const int status = RunOnSmallDisk(4 << 20, [](SmallDisk& disk) {
        setenv("TMPDIR", disk.Path().c_str(), 1);
        MainWindowFixture f;
        FakeLink* link = f.StartWithFullQueue(1234);
        if (!link) {
            ADD_FAILURE() << "no recording";
            return 1;
        }
        for (uint32_t i = 0; i < 200; ++i) Deliver(7, LiveFrame(i));
        const std::string trace = f.dir.File("report1.cdm"), pro = f.dir.File("report1.pro");
        EXPECT_TRUE(f.StopToTheClose(*link));
        disk.Fill(trace, 4096); // room for the trace file's end, none for the reports' text
        f.ui.AnswerBox(ls::ui::mb::kIdNo);
        f.Command(cmd::kStopRecording); // the wait-or-drop question: No
        EXPECT_TRUE(PumpUntil([&] { return f.window->Recording() == nullptr; }));
        disk.Clear();
        const std::vector<Bytes> r = RecordsOf(trace);
        EXPECT_TRUE(!r.empty() && CommandOf(r.back()) == ls::command::kEndMsg);
        const auto boxes = f.ui.Boxes();
        EXPECT_EQ(boxes.size(), 3u); // the stop's question, the wait-or-drop question, and this
        if (boxes.size() == 3) {
            EXPECT_EQ(boxes[2].text, "The report " + pro + " cannot be written: " + FullDiskReason(disk) +
                                         ".\nThe trace file " + trace + " holds " + std::to_string(r.size()) +
                                         " records and its end: File / Convert trace file makes the reports from it.");
        }
        return Result();
    });
    EXPECT_EQ(status, 0);
}

// The two questions of a close whose No drops what the link still holds,
// the wait-or-drop question and the one of a full disk: Escape and the close
// button leave the box up (a Yes/No box takes neither), so nothing is
// dropped; waiting (Yes) then stores every record.
TEST(FullDisk, EscapeAndTheCloseButtonDropNothing) {
    const int status = RunOnSmallDisk(512 * 1024, [](SmallDisk& disk) {
        setenv("TMPDIR", disk.Path().c_str(), 1);
        using Dismissal = ls::ui::HeadlessBackend::Dismissal;
        const struct Case {
            const char* name;
            bool full; // the disk is full: the question says so
            Dismissal how;
        } cases[] = {
            {"wait or drop, Escape", false, Dismissal::kEscape},
            {"wait or drop, close", false, Dismissal::kCloseButton},
            {"full disk, Escape", true, Dismissal::kEscape},
            {"full disk, close", true, Dismissal::kCloseButton},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            MainWindowFixture f;
            FakeLink* link = f.StartWithFullQueue(1234);
            if (!link) {
                ADD_FAILURE() << "no recording";
                return 1;
            }
            EXPECT_TRUE(f.StopToTheClose(*link));
            const std::string trace = f.dir.File("report1.cdm");
            if (c.full) {
                disk.Fill(trace, 0);
                for (uint32_t i = 0; !f.window->Recording()->StoreFailing() && i < 1000;) Deliver(7, LiveFrame(i++));
            }
            f.ui.DismissBox(c.how);
            f.ui.AnswerBox(ls::ui::mb::kIdYes); // wait
            f.Command(cmd::kStopRecording);     // (Exit would save the settings, on the small disk)
            disk.Clear();
            const auto boxes = f.ui.Boxes();
            EXPECT_EQ(boxes.size(), 2u); // the stop's question and this one
            EXPECT_EQ(f.ui.RefusedDismissals(), 1);
            if (boxes.size() == 2) {
                EXPECT_EQ(boxes[1].text.rfind(c.full ? "The disk of the data folder\n" : "The recording is still", 0),
                          0u);
            }
            EXPECT_EQ(link->DroppedMessages(), 0u);
            link->ReleaseDisconnect();
            EXPECT_TRUE(PumpUntil([&] { return f.window->Recording() == nullptr; }));
            EXPECT_EQ(FileText(f.dir.File("report1.pro")).find(" not stored: "), std::string::npos);
        }
        return Result();
    });
    EXPECT_EQ(status, 0);
}
