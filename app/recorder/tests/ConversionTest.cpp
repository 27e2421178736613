#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "LongPaths.h"
#include "RecorderMessages.h"
#include "RecorderResources.h"
#include "SessionFixture.h"
#include "SessionStart.h"
#include "TraceText.h"
#include "Utilities.h"
#include "Waits.h"

using namespace ls::recorder;
using namespace ls::test;

namespace {

Bytes Joined(const std::vector<Bytes>& records) {
    Bytes all;
    for (const Bytes& r : records) PutBytes(all, r);
    return all;
}

struct Conversion {
    Conversion() {
        ls::resources::RegisterRecorderLibraries();
        env.language = ls::ui::LoadLibrary("LS32Gbr.DLL");
        settings.trace = f.settings;
    }
    std::unique_ptr<TraceSession> Run(const std::string& input, int* result = nullptr,
                                      TraceSession::OpenFailure* failure = nullptr) {
        auto s = StartFileConversion(f.window, input.c_str(), settings, env, result, failure);
        if (s) s->WaitForConversion();
        return s;
    }
    SessionFixture f;
    SessionEnvironment env;
    RecorderSettings settings;
};

} // namespace

TEST(Conversion, StoredTraceFileGivesWhatTheCoreGivesRecordByRecord) {
    Conversion c;
    const std::string input = c.f.dir.WriteCdm(StoredRecording(), "stored.cdm");
    auto s = c.Run(input);
    ASSERT_NE(s, nullptr);
    const auto posted = c.f.Posted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].message, wm::kConversionDone);
    const Reports want = ExpectedReports(input, OptionSetOf(c.settings.trace), false);
    ASSERT_FALSE(want.pro.empty());
    ASSERT_FALSE(want.txt.empty());
    // Whole on disk when the end is told, while the box still stands and
    // the session is open.
    EXPECT_EQ(c.f.Text(c.f.dir.File("stored.pro")), want.pro);
    EXPECT_EQ(c.f.Text(c.f.dir.File("stored.txt")), want.txt);
    s->Close();
    EXPECT_EQ(c.f.Text(c.f.dir.File("stored.pro")), want.pro);
    EXPECT_TRUE(PathExists(input.c_str()));
}

TEST(Conversion, CapiTraceFile) {
    Conversion c;
    const std::string input = c.f.dir.WriteCap(CapiCallBlocks(), "calls.cap");
    auto s = c.Run(input);
    ASSERT_NE(s, nullptr);
    s->Close();
    const Reports want = ExpectedReports(input, OptionSetOf(c.settings.trace), true);
    ASSERT_FALSE(want.txt.empty());
    EXPECT_EQ(c.f.Text(c.f.dir.File("calls.txt")), want.txt);
    EXPECT_EQ(c.f.Text(c.f.dir.File("calls.pro")), want.pro);
}

TEST(Conversion, NeverDestroysItsInput) {
    // A report name equal to the input is refused before anything is made.
    for (const char* name : {"x.pro", "x.txt"}) {
        Conversion c;
        const Bytes content = Joined(StoredRecording());
        const std::string input = c.f.dir.Write(name, content);
        int result = 0;
        EXPECT_EQ(c.Run(input, &result), nullptr) << name;
        EXPECT_EQ(result, TraceSession::kReportIsInput);
        EXPECT_EQ(c.f.Text(input), std::string(content.begin(), content.end())) << name;
        const std::string other = c.f.dir.File(std::string(name) == "x.pro" ? "x.txt" : "x.pro");
        EXPECT_FALSE(PathExists(other.c_str())) << name;
        ASSERT_EQ(c.f.ui.Boxes().size(), 1u);
        EXPECT_NE(c.f.ui.Boxes()[0].text.find(input), std::string::npos);
    }
    // An empty stored file is converted (to nothing) and kept.
    Conversion c;
    const std::string empty = c.f.dir.Write("empty.cdm", {});
    auto s = c.Run(empty);
    ASSERT_NE(s, nullptr);
    s->Close();
    EXPECT_TRUE(PathExists(empty.c_str()));
    // A file that is not there cannot be converted (nothing would end the decode loop).
    EXPECT_EQ(c.Run(c.f.dir.File("missing.cdm")), nullptr);
}

TEST(Conversion, FileCutShortEndsWithWhatItCouldDecode) {
    Conversion c;
    Bytes whole = Joined(StoredRecording());
    const Bytes cut(whole.begin(), whole.end() - 30); // the end record loses its last 30 bytes
    const std::string input = c.f.dir.Write("cut.cdm", cut);
    auto s = c.Run(input);
    ASSERT_NE(s, nullptr);
    // It ended by itself at the cut, not waiting for the rest: the end was
    // told before the close.
    const auto posted = c.f.Posted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].message, wm::kConversionDone);
    s->Close();
    const Reports want = ExpectedReports(input, OptionSetOf(c.settings.trace), false);
    EXPECT_EQ(c.f.Text(c.f.dir.File("cut.pro")), want.pro);
    EXPECT_NE(want.pro.find("ZOLM_CONNECT_MSG"), std::string::npos); // the records before the cut are there
}

TEST(Conversion, ReportNames) {
    EXPECT_EQ(WithExtension("/d/trace.cdm", ".pro"), "/d/trace.pro");
    EXPECT_EQ(WithExtension("/d.x/trace", ".txt"), "/d.x/trace.txt");
    EXPECT_EQ(WithExtension("a.b.cap", ".txt"), "a.b.txt");
}

// A conversion that the program's end cuts short (the close while the decode
// thread runs) puts nothing in place where earlier reports stand: they stay
// byte for byte, nothing is left beside them, and a line on standard error
// says so. Where none stand, its reports go in place, each ending with the
// line that says it was cut, and the line on standard error says that. One
// that reached its end has neither.
TEST(Conversion, ACutConversionKeepsEarlierReportsOrPlacesCutOnesThatSaySo) {
    std::vector<Bytes> records;
    ProTrace p;
    for (uint32_t i = 0; i < 100000; ++i) {
        p.timeStamp = i * 1000;
        records.push_back(ProTraceRecord(p, Dss1Setup(uint8_t(i % 127 + 1))));
    }
    const Bytes longTrace = Joined(records);
    for (const bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "earlier reports" : "no earlier reports");
        Conversion c;
        const std::string input = c.f.dir.Write("long.cdm", longTrace);
        const std::string pro = c.f.dir.File("long.pro"), txt = c.f.dir.File("long.txt");
        const Bytes earlierPro = {'w', 'h', 'o', 'l', 'e', '\n'}, earlierTxt = {'t', 'x', 't'};
        if (earlier) {
            WriteFile(pro, earlierPro);
            WriteFile(txt, earlierTxt);
        }
        auto s = StartFileConversion(c.f.window, input.c_str(), c.settings, c.env);
        ASSERT_NE(s, nullptr);
        ::testing::internal::CaptureStderr();
        s->Close();
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(c.f.Posted().empty()); // no end of the conversion is told
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(c.f.dir.Path()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"long.cdm", "long.pro", "long.txt"})); // nothing beside
        const std::string cut =
            "linescope: The conversion of " + input + " was ended before the end of its trace file. ";
        if (earlier) {
            EXPECT_EQ(FileBytes(pro), earlierPro);
            EXPECT_EQ(FileBytes(txt), earlierTxt);
            EXPECT_EQ(said, cut + "Nothing of it was put in place: the earlier reports " + pro + " and " + txt +
                                " stay as they were.\n");
            continue;
        }
        const std::string note = "*** Conversion stopped before the end of the trace file.\n";
        for (const std::string& name : {pro, txt}) {
            const std::string text = c.f.Text(name);
            ASSERT_GE(text.size(), note.size()) << name;
            EXPECT_EQ(text.substr(text.size() - note.size()), note) << name;
        }
        EXPECT_EQ(said, cut + "Its reports " + pro + " and " + txt + " are cut short; their last line says so.\n");
    }

    Conversion c;
    const std::string whole = c.f.dir.WriteCdm(StoredRecording(), "stored.cdm");
    auto done = c.Run(whole);
    ASSERT_NE(done, nullptr);
    ::testing::internal::CaptureStderr();
    done->Close();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(c.f.Text(c.f.dir.File("stored.pro")).find("***"), std::string::npos);
    EXPECT_EQ(c.f.Text(c.f.dir.File("stored.txt")).find("***"), std::string::npos);
}

// An input that cannot be read (a FIFO, a folder, no permission) fails the
// open before any report is made: the reports of an earlier conversion of
// that name stay as they were, and the open does not wait for a writer.
TEST(Conversion, InputThatCannotBeReadLeavesEarlierReports) {
    Conversion c;
    const std::string fifo = c.f.dir.File("pipe.cdm");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = c.f.dir.File("folder.cdm");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    std::vector<std::string> inputs = {fifo, folder};
    if (::geteuid() != 0) { // root reads it anyway
        inputs.push_back(c.f.dir.WriteCdm(StoredRecording(), "locked.cdm"));
        ASSERT_EQ(::chmod(inputs.back().c_str(), 0), 0);
    }
    for (const std::string& input : inputs) {
        const std::string pro = WithExtension(input, ".pro"), txt = WithExtension(input, ".txt");
        WriteFile(pro, Bytes{'e', 'a', 'r', 'l', 'i', 'e', 'r'});
        WriteFile(txt, Bytes{'t', 'e', 'x', 't'});
        const auto start = std::chrono::steady_clock::now();
        int result = 0;
        TraceSession::OpenFailure failure;
        EXPECT_EQ(c.Run(input, &result, &failure), nullptr) << input;
        EXPECT_EQ(result, -1) << input;
        // The window's box names the input and why it cannot be read.
        EXPECT_EQ(failure.kind, TraceSession::OpenFailure::kInput) << input;
        EXPECT_EQ(failure.file, input);
        EXPECT_NE(failure.error, 0) << input;
        EXPECT_LT(std::chrono::steady_clock::now() - start, ls::test::kLateWake) << "it waited: " << input;
        EXPECT_EQ(c.f.Text(pro), "earlier") << input;
        EXPECT_EQ(c.f.Text(txt), "text") << input;
    }
}

// A name that its field cannot hold whole is refused before any file is
// made: the trace file's 259 characters, the reports' 255. Cut, the name
// would be another file ("x" for "x.cdm", which a cut conversion read).
TEST(Conversion, ANameLongerThanItsFieldIsRefusedBeforeAnyFileIsMade) {
    Conversion c;
    const TempDir& dir = c.f.dir;
    enum Refused { kNone, kInput, kReport };
    struct Case {
        size_t folder;    // the length of the input's folder
        const char* name; // the input in it
        Refused refused;
        size_t limit;
    } cases[] = {
        {257, "x.cdm", kInput, 259}, // 263 characters; "x", its cut, is a trace file too
        {257, "y", kReport, 255},    // 259, but its reports 263
        {249, "z.cdm", kNone, 0},    // 255, and its reports too: converted whole
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const std::string folder = FolderOfLength(dir, k.folder, k.name[0]);
        const std::string name = folder.substr(dir.Path().size() + 1);
        const std::string input = dir.WriteCdm(StoredRecording(), name + "/" + k.name);
        const std::string cut = input.substr(0, kPathSize - 1);
        if (cut != input) dir.WriteCdm(StoredRecording(), cut.substr(dir.Path().size() + 1));
        int result = 0;
        TraceSession::OpenFailure failure;
        const std::unique_ptr<TraceSession> s = c.Run(input, &result, &failure);
        const std::string pro = WithExtension(input, ".pro"), txt = WithExtension(input, ".txt");
        if (k.refused == kNone) {
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->WrittenReports(), (std::vector<std::string>{pro, txt}));
            s->Close();
            EXPECT_GT(std::filesystem::file_size(pro), 0u);
            continue;
        }
        EXPECT_EQ(s, nullptr);
        EXPECT_EQ(result, -1);
        EXPECT_EQ(failure.kind, TraceSession::OpenFailure::kNameTooLong);
        EXPECT_EQ(failure.file, k.refused == kInput ? input : pro);
        EXPECT_EQ(failure.limit, k.limit);
        size_t files = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++files;
        EXPECT_EQ(files, cut == input ? 1u : 2u); // the input (and its cut) alone
    }
}
