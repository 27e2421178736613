// A report set has one writer at a time, known by its files: a recording or
// a conversion of this program or of another process holds the set's files,
// and a conversion, a start or a recording's open onto a set another writer
// holds is refused with nothing touched, however the files are named by
// then. What a killed conversion left beside its reports goes with the next
// write into their folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <memory>
#include <string>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

#include "RecorderResources.h"
#include "SessionFixture.h"
#include "SessionStart.h"
#include "StepChild.h"
#include "TraceText.h"
#include "Utilities.h"

using namespace ls::recorder;
using enum TraceSession::ConnectionType;
using namespace ls::test;

namespace {

void Deliver(uint16_t source, const Bytes& record) {
    const Bytes m = LinkMessage(source, record);
    LinkCallback(m.data(), m.size(), 0);
}

// The names in the folder, sorted.
std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The folder's files with their bytes.
std::vector<std::pair<std::string, Bytes>> Contents(const std::string& folder) {
    std::vector<std::pair<std::string, Bytes>> all;
    for (const std::string& name : Names(folder)) all.emplace_back(name, FileBytes(folder + "/" + name));
    return all;
}

// The session fixture with its report set in `folder` as report1.
void SetIn(SessionFixture& f, const std::string& folder) {
    f.pro = folder + "/report1.pro";
    f.txt = folder + "/report1.txt";
    f.trace = folder + "/report1.cdm";
}

// A recording into the set of `f` with `frames` frames; false when it does not start.
bool Record(SessionFixture& f, uint32_t frames) {
    if (f.Open(kLocalService) != 0) return false;
    SetRecordingSession(f.session.get());
    if (f.session->StartMonitor(1) != 0) return false;
    for (uint32_t i = 0; i < frames; ++i) Deliver(7, LiveFrame(i));
    return true;
}

// Ends the recording of `f` after `frames` more frames; true when its
// reports (named `stem` and ".pro", ".txt" now) hold what its trace file
// (named `traceNow`) holds, once.
bool EndRecording(SessionFixture& f, uint32_t frames, const std::string& traceNow, const std::string& stem) {
    for (uint32_t i = 0; i < frames; ++i) Deliver(7, LiveFrame(1000 + i));
    f.session->Stop();
    SetRecordingSession(nullptr);
    f.session->Close();
    const Reports want = ExpectedReports(traceNow, OptionSetOf(f.settings), false);
    return !want.pro.empty() && FileText(stem + ".pro") == want.pro && FileText(stem + ".txt") == want.txt &&
           RecordsOf(traceNow).size() == 5u + 20u + frames + 2u;
}
bool EndRecording(SessionFixture& f, uint32_t frames) {
    return EndRecording(f, frames, f.trace, f.trace.substr(0, f.trace.size() - 4));
}

// A recording's open onto the set, as the window's start makes it, in a
// session with a life of its own.
std::unique_ptr<TraceSession> OpenRecording(SessionFixture& f, int& result) {
    SessionEnvironment env = f.env;
    env.life = nullptr;
    auto s = std::make_unique<TraceSession>(env);
    result = s->Open({.owner = f.window,
                      .sessionKind = TraceSession::kRecording,
                      .devicePath = "\\\\.\\ISDN1",
                      .reports = {f.pro, f.txt, f.trace},
                      .settings = f.settings,
                      .viewingFlags = 0x000100,
                      .connectionType = kLocalService,
                      .applicationName = "TavrinTRACE"});
    return s;
}

// A conversion of `input` opened (its set held) and not started.
int OpenConversion(SessionFixture& f, const std::string& input) {
    f.session = std::make_unique<TraceSession>(f.env);
    return f.session->Open({.owner = f.window,
                            .sessionKind = TraceSession::kConversion,
                            .reports = {WithExtension(input, ".pro"), WithExtension(input, ".txt"), input},
                            .settings = f.settings,
                            .viewingFlags = 0x000100});
}

// Runs the opened conversion of `f` to its end; true when its reports are
// those of `input`.
bool EndConversion(SessionFixture& f, const std::string& input) {
    if (!f.session->StartConversion()) return false;
    f.session->WaitForConversion();
    f.session->Close();
    const Reports want = ExpectedReports(input, OptionSetOf(f.settings), false);
    return !want.pro.empty() && FileText(WithExtension(input, ".pro")) == want.pro &&
           FileText(WithExtension(input, ".txt")) == want.txt;
}

// The convert command on `input` in English, as the window gives it.
struct Converting {
    Converting(SessionFixture& f, const std::string& input) {
        settings.trace = f.settings;
        env.language = EnglishLibrary();
        session = StartFileConversion(f.window, input.c_str(), settings, env, &result, &failure);
    }
    RecorderSettings settings;
    SessionEnvironment env;
    int result = 0;
    TraceSession::OpenFailure failure;
    std::unique_ptr<TraceSession> session;
};

} // namespace

// Who holds report set 1 of a folder (a recording or a conversion, of this
// program or of another process) × what is asked of that set (a conversion
// of its trace file, a start's pre-check, a recording's open past the
// pre-check): each is refused before it touches anything, with the box that
// names the set or the file, and the holder ends as it would have alone.
TEST(ReportSetWriters, ASetThatAnotherWriterHoldsIsRefusedWithNothingTouched) {
    enum class Holder { kOurRecording, kOurConversion, kOtherRecording, kOtherConversion };
    const struct Case {
        const char* name;
        Holder holder;
    } cases[] = {
        {"this program's recording", Holder::kOurRecording},
        {"this program's conversion", Holder::kOurConversion},
        {"another process's recording", Holder::kOtherRecording},
        {"another process's conversion", Holder::kOtherConversion},
    };
    const ls::ui::ResourceLibrary* english = EnglishLibrary();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string folder = dir.Path(), trace = dir.File("report1.cdm");
        const std::string pro = dir.File("report1.pro"), txt = dir.File("report1.txt");
        const bool recording = c.holder == Holder::kOurRecording || c.holder == Holder::kOtherRecording;
        const bool ours = c.holder == Holder::kOurRecording || c.holder == Holder::kOurConversion;
        if (!recording) {
            // A stored recording converted where reports of it stand.
            dir.WriteCdm(StoredRecording(), "report1.cdm");
            WriteFile(pro, Bytes{'e', 'a', 'r', 'l', 'i', 'e', 'r'});
            WriteFile(txt, Bytes{'t', 'x', 't'});
        }
        // The holder's session is this fixture's, in this process or in the other.
        SessionFixture f;
        SetIn(f, folder);
        const auto hold = [&] { return recording ? Record(f, 20) : OpenConversion(f, trace) == 0; };
        const auto end = [&] { return recording ? EndRecording(f, 20) : EndConversion(f, trace); };
        std::unique_ptr<StepChild> other;
        if (ours) {
            ASSERT_TRUE(hold());
        } else {
            other = std::make_unique<StepChild>(hold, end, false);
            ASSERT_TRUE(other->Ready());
        }
        const auto before = Contents(folder);

        // A conversion of the set's trace file.
        const Converting conversion(f, trace);
        const int result = conversion.result;
        const TraceSession::OpenFailure& failure = conversion.failure;
        EXPECT_EQ(conversion.session, nullptr);
        EXPECT_EQ(failure.kind, TraceSession::OpenFailure::kHeld);
        EXPECT_EQ(failure.file, pro); // the reports are looked at first
        EXPECT_EQ(failure.holder.ours, ours);
        if (c.holder == Holder::kOurRecording) {
            // The recording writes its reports itself.
            EXPECT_EQ(result, TraceSession::kReportIsRecordings);
            ASSERT_EQ(f.ui.Boxes().size(), 1u);
            EXPECT_EQ(f.ui.Boxes()[0].text, "The report " + pro + " would replace a report of the recording into " +
                                                trace +
                                                ", which has not ended and writes its reports itself; "
                                                "nothing was converted.");
        } else {
            // The window's box 3828 says why.
            EXPECT_EQ(result, -1);
            EXPECT_TRUE(f.ui.Boxes().empty());
            EXPECT_EQ(OpenFailureReason(english, failure, kNoConnection, nullptr, 0),
                      pro + " is being written by a recording or conversion that has not ended, of this program or "
                            "of another copy of it: a report set has one writer at a time.");
        }
        EXPECT_EQ(Contents(folder), before);

        // A start onto the set: the pre-check refuses it.
        RecorderSettings settings;
        settings.languageLibrary = english;
        std::snprintf(settings.dataPath, sizeof settings.dataPath, "%s", folder.c_str());
        settings.reportNumber = 1;
        settings.overwrite = 1;
        FixedSpace space;
        space.free = uint64_t(1) << 32;
        RecorderState state;
        state.settings = &settings;
        state.freeSpace = &space;
        const size_t boxes = f.ui.Boxes().size();
        EXPECT_EQ(CheckStartRecording(state), 3835u);
        ASSERT_EQ(f.ui.Boxes().size(), boxes + 1);
        EXPECT_EQ(f.ui.Boxes().back().text,
                  c.holder == Holder::kOurConversion
                      ? "The conversion of " + trace +
                            " uses the files of report set 1; a recording into that set can start once the "
                            "conversion has ended."
                      : "The files of report set 1 in " + folder +
                            " are being written by a recording or conversion that has not ended, of this program or "
                            "of another copy of it: a report set has one writer at a time. A recording into that "
                            "set can start once it has ended.");
        EXPECT_EQ(settings.reportNumber, 1);
        EXPECT_EQ(Contents(folder), before);

        // A recording's open that comes past the pre-check (the holder took
        // the set just after it looked) is refused by the hold itself.
        int opened = 0;
        const std::unique_ptr<TraceSession> late = OpenRecording(f, opened);
        EXPECT_EQ(opened, -1);
        EXPECT_EQ(late->LastOpenFailure().kind, TraceSession::OpenFailure::kHeld);
        EXPECT_EQ(OpenFailureReason(english, late->LastOpenFailure(), kLocalService, nullptr, 0),
                  pro + " is being written by a recording or conversion that has not ended, of this program or of "
                        "another copy of it: a report set has one writer at a time.");
        late->Close();
        EXPECT_EQ(Contents(folder), before);

        // The holder ends as it would have alone, and the set is free again.
        if (other) EXPECT_EQ(other->Finish(), 0);
        else EXPECT_TRUE(end());
        EXPECT_EQ(HeldFile({&pro, &txt, &trace}), nullptr);
    }
}

// The recording's files are held, not its names: with its folder renamed or
// moved, or its three files renamed, a conversion of the trace file where it
// is now is refused (the box names the recording where it is now) and the
// recording writes on, its reports whole; with its trace file alone renamed,
// the conversion of it is refused as well, as the file is being written.
TEST(ReportSetWriters, ARecordingsFilesAreItsOwnHoweverTheyAreNamedNow) {
    enum class Rename { kFolder, kMovedFolder, kFiles, kTraceFile };
    const struct Case {
        const char* name;
        Rename rename;
    } cases[] = {
        {"folder renamed", Rename::kFolder},
        {"folder moved into another", Rename::kMovedFolder},
        {"the set's three files renamed", Rename::kFiles},
        {"the trace file alone renamed", Rename::kTraceFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string data = dir.File("data");
        ASSERT_EQ(::mkdir(data.c_str(), 0700), 0);
        SessionFixture f;
        SetIn(f, data);
        ASSERT_TRUE(Record(f, 20));

        std::string stem = dir.File("data/report1"); // where the recording's files are now, less the extension
        std::string input = stem + ".cdm";           // the conversion's
        const auto move = [](const std::string& from, const std::string& to) {
            ASSERT_EQ(std::rename(from.c_str(), to.c_str()), 0) << from;
        };
        switch (c.rename) {
        case Rename::kFolder:
            move(data, dir.File("moved"));
            stem = input = dir.File("moved/report1");
            input += ".cdm";
            break;
        case Rename::kMovedFolder:
            ASSERT_EQ(::mkdir(dir.File("archive").c_str(), 0700), 0);
            move(data, dir.File("archive/data"));
            stem = input = dir.File("archive/data/report1");
            input += ".cdm";
            break;
        case Rename::kFiles:
            for (const char* ext : {".pro", ".txt", ".cdm"}) move(stem + ext, dir.File("data/saved") + ext);
            stem = input = dir.File("data/saved");
            input += ".cdm";
            break;
        case Rename::kTraceFile:
            move(stem + ".cdm", dir.File("data/saved.cdm"));
            input = dir.File("data/saved.cdm");
            break;
        }
        const std::string folder = ls::platform::FolderOf(input);
        const auto before = Contents(folder);

        const size_t boxes = f.ui.Boxes().size();
        const Converting conversion(f, input);
        const int result = conversion.result;
        const TraceSession::OpenFailure& failure = conversion.failure;
        EXPECT_EQ(conversion.session, nullptr);
        EXPECT_EQ(failure.kind, TraceSession::OpenFailure::kHeld);
        if (c.rename == Rename::kTraceFile) {
            // Its reports are not the recording's, its input is.
            EXPECT_EQ(result, -1);
            EXPECT_EQ(failure.file, input);
            EXPECT_EQ(f.ui.Boxes().size(), boxes);
        } else {
            EXPECT_EQ(result, TraceSession::kReportIsRecordings);
            ASSERT_EQ(f.ui.Boxes().size(), boxes + 1);
            EXPECT_EQ(f.ui.Boxes().back().text, "The report " + WithExtension(input, ".pro") +
                                                    " would replace a report of the recording into " + input +
                                                    ", which has not ended and writes its reports itself; nothing "
                                                    "was converted.");
        }
        EXPECT_EQ(Contents(folder), before);

        const std::string traceNow = c.rename == Rename::kTraceFile ? input : stem + ".cdm";
        EXPECT_TRUE(EndRecording(f, 20, traceNow, stem));
    }
}

// A recording in a save mode that keeps no reports removes its own files at
// its close, not what has come to bear their names.
TEST(ReportSetWriters, AClosingRecordingRemovesOnlyItsOwnFiles) {
    TempDir dir;
    SessionFixture f;
    SetIn(f, dir.Path());
    ASSERT_EQ(f.Open(kLocalService, TraceSession::kTemporaryOnly), 0);
    SetRecordingSession(f.session.get());
    ASSERT_EQ(f.session->StartMonitor(1), 0);
    for (const char* ext : {".pro", ".txt", ".cdm"}) {
        ASSERT_EQ(
            std::rename(dir.File(std::string("report1") + ext).c_str(), dir.File(std::string("kept") + ext).c_str()),
            0);
        WriteFile(dir.File(std::string("report1") + ext), Bytes{'n', 'e', 'w'});
    }
    f.session->Stop();
    SetRecordingSession(nullptr);
    f.session->Close();
    for (const char* ext : {".pro", ".txt", ".cdm"})
        EXPECT_EQ(FileBytes(dir.File(std::string("report1") + ext)), (Bytes{'n', 'e', 'w'})) << ext;
}

// The decoder reads the trace file the set holds, through a view that keeps
// naming that file when its name has come to mean another one.
TEST(ReportSetWriters, TheHeldTraceFileIsReadWhateverItsNameMeansNow) {
    TempDir dir;
    const std::string name = dir.File("report1.cdm");
    WriteFile(name, Bytes{'o', 'w', 'n'});
    const int fd = ls::platform::OpenRegularFile(name.c_str());
    ASSERT_GE(fd, 0);
    SetHold hold;
    hold.Begin(SetHold::Writer::kConversion, name);
    ASSERT_TRUE(hold.Take(fd, true));
    ::close(fd);
    ASSERT_EQ(std::rename(name.c_str(), dir.File("moved.cdm").c_str()), 0);
    WriteFile(name, Bytes{'o', 't', 'h', 'e', 'r'});
    const std::string view = hold.TraceView();
    ASSERT_FALSE(view.empty());
    EXPECT_EQ(FileBytes(view), (Bytes{'o', 'w', 'n'}));
    hold.Release();
    EXPECT_TRUE(hold.TraceView().empty());
}

// What a conversion killed midway left beside its reports (the files beside
// bearing the program's mark, whose writer is gone) goes with the next write
// of the program into that folder: another conversion there, or a recording
// into it. A writer that still lives keeps its file beside, and a person's
// file of a like name stays.
TEST(ReportSetWriters, WhatAKilledConversionLeftGoesWithTheNextWriteIntoItsFolder) {
    std::vector<Bytes> records;
    for (uint32_t i = 0; i < 60000; ++i) records.push_back(LiveFrame(i));
    Bytes longTrace;
    for (const Bytes& r : records) PutBytes(longTrace, r);
    for (const bool recording : {false, true}) {
        SCOPED_TRACE(recording ? "a recording into the folder" : "another conversion in the folder");
        TempDir dir;
        const std::string input = dir.Write("long.cdm", longTrace);
        const auto leftovers = [&] {
            std::vector<std::string> beside;
            for (const std::string& name : Names(dir.Path()))
                if (ls::platform::IsFileBesideName(name)) beside.push_back(name);
            return beside;
        };
        // Killed once it has written some of its .pro beside it (the frames
        // give its .txt no text).
        std::unique_ptr<SessionFixture> killed;
        StepChild conversion(
            [&] {
                killed = std::make_unique<SessionFixture>();
                if (OpenConversion(*killed, input) != 0 || !killed->session->StartConversion()) return false;
                for (int i = 0; i < 20000; ++i) {
                    const std::vector<std::string> beside = leftovers();
                    std::error_code e;
                    for (const std::string& name : beside)
                        if (beside.size() == 2 && name.rfind("long.pro", 0) == 0 &&
                            std::filesystem::file_size(dir.File(name), e) > 0)
                            return true;
                    ::usleep(1000);
                }
                return false;
            },
            [] { return true; }, true);
        ASSERT_TRUE(conversion.Ready());
        ASSERT_EQ(leftovers().size(), 2u);
        // A writer beside another entry that still lives, and a person's files.
        const std::unique_ptr<StepChild> live = BesideWriter(dir.Path(), "other.pro", "text", 1, false);
        ASSERT_TRUE(live->Ready());
        WriteFile(dir.File("notes.pro.tmp-1"), Bytes{'m', 'i', 'n', 'e'});
        WriteFile(dir.File("long.pro.tmp-00c0de"), Bytes{'m', 'i', 'n', 'e'});
        ASSERT_EQ(leftovers().size(), 3u);
        const std::vector<std::string> liveOnes = [&] {
            std::vector<std::string> now = leftovers(), only;
            for (const std::string& name : now)
                if (name.rfind("other.pro", 0) == 0) only.push_back(name);
            return only;
        }();
        ASSERT_EQ(liveOnes.size(), 1u);

        SessionFixture f;
        if (recording) {
            SetIn(f, dir.Path());
            ASSERT_TRUE(Record(f, 20));
            EXPECT_TRUE(EndRecording(f, 0));
        } else {
            const std::string stored = dir.WriteCdm(StoredRecording(), "stored.cdm");
            ASSERT_EQ(OpenConversion(f, stored), 0);
            EXPECT_TRUE(EndConversion(f, stored));
        }
        EXPECT_EQ(leftovers(), liveOnes);
        EXPECT_EQ(FileBytes(dir.File("notes.pro.tmp-1")), (Bytes{'m', 'i', 'n', 'e'}));
        EXPECT_EQ(FileBytes(dir.File("long.pro.tmp-00c0de")), (Bytes{'m', 'i', 'n', 'e'}));
        EXPECT_EQ(live->Finish(), 0);
        EXPECT_EQ(FileText(dir.File("other.pro")), "text");
    }
}

// Where the file system gives no lock (ENOLCK, as a network file system
// without its lock service gives it; stood in for by a filter of the
// process's system calls), the files are kept unheld and a recording and a
// conversion go on as before; the writers of one program still know each
// other's files.
TEST(ReportSetWriters, WithoutLocksRecordingAndConversionGoOn) {
#if defined(__x86_64__)
    TempDir dir;
    const std::string stored = dir.WriteCdm(StoredRecording(), "stored.cdm");
    StepChild child(
        [&] {
            // flock answers ENOLCK from here on.
            struct sock_filter filter[] = {
                BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
                BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_flock, 0, 1),
                BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (ENOLCK & SECCOMP_RET_DATA)),
                BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
            };
            struct sock_fprog program = {static_cast<unsigned short>(std::size(filter)), filter};
            if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
                ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
                return false;
            SetHold hold;
            const int fd = ::open(stored.c_str(), O_RDONLY | O_CLOEXEC);
            const bool unheld = hold.Take(fd) && hold.Unlocked() == 1;
            ::close(fd);
            hold.Release();
            SessionFixture f;
            SetIn(f, dir.Path());
            if (!Record(f, 20)) return false;
            SessionFixture c1;
            SetHold::Holder holder;
            const bool refused = OpenConversion(c1, f.trace) != 0 &&
                                 c1.session->LastOpenFailure().kind == TraceSession::OpenFailure::kHeld &&
                                 c1.session->LastOpenFailure().holder.ours && HeldFile({&f.pro}, &holder) == &f.pro &&
                                 holder.writer == SetHold::Writer::kRecording;
            c1.session.reset();
            const bool recorded = EndRecording(f, 0);
            SessionFixture c;
            const bool converted = OpenConversion(c, stored) == 0 && EndConversion(c, stored);
            if (!refused) std::fprintf(stderr, "a writer of this program was let in\n");
            return unheld && refused && recorded && converted;
        },
        [] { return true; }, false);
    EXPECT_TRUE(child.Ready());
    EXPECT_EQ(child.Finish(), 0);
#else
    GTEST_SKIP() << "the stand-in filters x86-64 system calls";
#endif
}
