// setup killed in the middle of its work, at each change it makes, and the
// run after it. The kills come from the system's tracer, strace, which ends
// the program with SIGKILL at the K-th call of a system call, before the
// call is made, as kill -9 would; the tests skip where it is missing or may
// not trace.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>
#include <utility>
#include <vector>

#include "EnvValue.h"
#include "File.h"
#include "ProductBeside.h"
#include "ProgramRuns.h"
#include "SetupWorld.h"

namespace fs = std::filesystem;
using namespace product_beside;

namespace {

// A call of a system call: its name, its number among the calls of that
// name, and what the tracer does there in its place (a kill, or a failure
// such as "error=EACCES").
struct Call {
    std::string name;
    int k = 0;
    std::string does = "signal=KILL";
};

const char* Tracer() {
    for (const char* path : {"/usr/bin/strace", "/bin/strace"})
        if (::access(path, X_OK) == 0) return path;
    return nullptr;
}

// True when the tracer may trace a program here (a container may refuse
// ptrace): it runs one that does nothing.
bool TracesHere() { return RunProgram(Tracer(), {"-o", "/dev/null", "/bin/true"}, "/dev/null") == 0; }

// What a traced run of setup did: killed, or ended with an exit code.
struct Ended {
    bool killed = false;
    int exitCode = -1;
};

// Runs setup with the arguments under the tracer: with a call, killed at
// it or failing there (when it comes); else with the calls of `names` written into `record`
// (with `paths`, each descriptor with the path of its file, as "7</drives/c/x.txt>").
Ended RunTraced(const std::string& setup, const std::vector<std::string>& args, const std::string& output,
                const Call& at, const std::string& names = "", const std::string& record = "/dev/null",
                bool paths = false) {
    std::vector<std::string> line = {"-o", record};
    if (paths) line.push_back("-y");
    if (!at.name.empty())
        line.insert(line.end(), {"-e", "trace=" + at.name, "-e",
                                 "inject=" + at.name + ":" + at.does + ":when=" + std::to_string(at.k)});
    else line.insert(line.end(), {"-e", "trace=" + names});
    line.push_back(setup);
    line.insert(line.end(), args.begin(), args.end());
    // The leak check at the end cannot run in a traced process.
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    const ls::test::EnvValue noLeakCheck("ASAN_OPTIONS", std::string(sanitizer ? sanitizer : "") + ":detect_leaks=0");
    const int status = RunProgramStatus(Tracer(), line, output);
    Ended ended;
    ended.killed = status != -1 && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    ended.exitCode = status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return ended;
}

// The steps of each file that a run wrote beside its entry (opened with
// O_CREAT|O_EXCL, whose name begins with `prefix` and not with `except`),
// from the tracer's record of openat, fcntl, write and fchmod: its lock, its
// first write and the change of its mode, the last step before its rename.
std::vector<Call> StepsBeside(const std::string& record, const std::string& prefix, const std::string& except = "") {
    std::string text;
    ls::platform::ReadWholeFile(record, text);
    const std::regex made("^openat\\([^,]+, \"" + std::regex_replace(prefix, std::regex("\\."), "\\.") +
                          "[^\"]*\", O_WRONLY\\|O_CREAT\\|O_EXCL");
    const std::regex opened("^(openat|fcntl)\\(.*\\) += (\\d+)$"); // a descriptor given out
    std::map<std::string, int> count;
    std::map<std::string, std::vector<std::string>> beside; // descriptor -> its steps still to come
    std::vector<Call> steps;
    std::istringstream lines(text);
    for (std::string l; std::getline(lines, l);) {
        const std::string name = l.substr(0, l.find('('));
        const int k = ++count[name];
        for (auto& [fd, left] : beside)
            for (auto step = left.begin(); step != left.end(); ++step)
                if (l.rfind(*step + fd + ",", 0) == 0) {
                    steps.push_back({name, k});
                    left.erase(step);
                    break;
                }
        std::smatch m;
        if (!std::regex_search(l, m, opened)) continue;
        const std::string fd = m[2];
        beside.erase(fd);
        if (std::regex_search(l, made) && (except.empty() || l.find(", \"" + except) == std::string::npos))
            beside[fd] = {"fcntl(", "write(", "fchmod("};
    }
    return steps;
}

// A call of the tracer's record (made with `paths`): its number among the
// calls of its name, the path of the descriptor it names first (empty when
// it names none), and the whole line.
struct Recorded {
    int k = 0;
    std::string path;
    std::string line;
};
std::vector<Recorded> CallsOf(const std::string& record, const std::string& name) {
    std::string text;
    ls::platform::ReadWholeFile(record, text);
    std::vector<Recorded> calls;
    std::istringstream lines(text);
    const std::regex descriptor("^[a-z0-9_]+\\([0-9]+<([^>]*)>");
    for (std::string l; std::getline(lines, l);) {
        if (l.rfind(name + "(", 0) != 0) continue;
        std::smatch m;
        calls.push_back({int(calls.size()) + 1, std::regex_search(l, m, descriptor) ? m[1].str() : "", l});
    }
    return calls;
}

// What of a change cut short a run left under the registry and the drives:
// files beside an entry (IsFileBesideName) and key folders renamed aside
// (".deleted-").
std::vector<std::string> LeftOfChanges(const SetupWorld& world) {
    std::vector<std::string> left;
    for (const char* root : {"registry", "drives"})
        for (const auto& e : fs::recursive_directory_iterator(world.Dir().File(root))) {
            const std::string name = e.path().filename().string();
            if (name.rfind(".deleted-", 0) == 0 || ls::platform::IsFileBesideName(name)) left.push_back(e.path());
        }
    return left;
}

// Copies the registry and the drives as they stand into the folder `to`,
// from which each run of a test starts as its first did.
void Keep(const SetupWorld& world, const std::string& to) {
    fs::create_directories(to);
    for (const char* root : {"registry", "drives"})
        if (fs::exists(world.Dir().File(root)))
            fs::copy(world.Dir().File(root), to + "/" + root, fs::copy_options::recursive);
}

// Puts back the registry and the drives as the copy `from` holds them.
void Restore(const SetupWorld& world, const std::string& from) {
    for (const char* root : {"registry", "drives"}) {
        fs::remove_all(world.Dir().File(root));
        if (fs::exists(from + "/" + root))
            fs::copy(from + "/" + root, world.Dir().File(root), fs::copy_options::recursive);
    }
}

// Nothing of P is left: no record, no entry in the system's list, no key,
// no file, folder, link or ini entry, and nothing of a change cut short.
void ExpectRemoved(const SetupWorld& world) {
    EXPECT_EQ(SetupWorld::Read("C:\\P.ini").find("Level"), std::string::npos);
    EXPECT_EQ(LeftOfChanges(world), std::vector<std::string>{});
    EXPECT_FALSE(SetupWorld::KeyExists(SetupWorld::ProductKey("P")));
    EXPECT_FALSE(SetupWorld::KeyExists(kSystemEntry));
    EXPECT_FALSE(SetupWorld::KeyExists("Software\\QDL Kalvoria GmbH\\P"));
    EXPECT_FALSE(SetupWorld::Exists("C:\\QDL\\P"));
    EXPECT_FALSE(SetupWorld::Exists(kLinkFolder));
}

} // namespace

// Product P in a world of its own with setup beside it (WriteProduct), for
// the runs of setup under the tracer: where to write setup's output and
// the tracer's record of calls. Skipped where the tracer is missing or may
// not trace.
class Interrupted : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Tracer()) GTEST_SKIP() << "strace is not installed";
        if (!TracesHere()) GTEST_SKIP() << "strace may not trace here (ptrace refused)";
        setup = WriteProduct(world);
    }

    SetupWorld world;
    std::string setup;
    const std::string output = world.Dir().File("setup-output.txt"), record = world.Dir().File("calls.txt");
};

// A removal killed at each change of a kind it makes (the parameter): each
// rename, each deletion of a file or folder (unlinkat), each folder made,
// for K = 1, 2, ... until a removal runs to its end without reaching K; and
// the steps of each file it writes beside an entry (its lock, its first
// write, its last step before the rename). What the kill leaves has the
// record whole or gone; the next removal finishes where there is a record
// left, and either way nothing of P and nothing of a change cut short is
// left. (A kill after the record is gone leaves the installer's own keys
// and the target's empty parent folders, which only a later removal takes.)
// The same holds for a removal that deletes the maker's whole key, the
// record below it among it (the second parameter): the record goes last all
// the same, and a clean removal leaves nothing of the maker's key.
class RemovalKilled : public Interrupted, public ::testing::WithParamInterface<std::tuple<const char*, bool>> {};

TEST_P(RemovalKilled, AtEachChangeAndTheNextRemovalFinishes) {
    const bool makersKey = std::get<1>(GetParam());
    if (makersKey) setup = WriteProduct(world, true);
    ASSERT_EQ(RunProgram(setup, {"/q"}, output), 0) << LastLine(output);
    const std::string installed = world.Dir().File("installed");
    Keep(world, installed);
    const Ended recorded = RunTraced(setup, {"/q", "/rP"}, output, {}, "openat,fcntl,write,fchmod", record);
    ASSERT_EQ(recorded.exitCode, 0) << LastLine(output);
    EXPECT_EQ(LastLine(output), "setup: deinstalliert: P 1.0");
    ExpectRemoved(world);
    EXPECT_FALSE(SetupWorld::Exists("C:\\QDL"));
    EXPECT_FALSE(SetupWorld::KeyExists("Software\\QDL Kalvoria GmbH"));

    const std::string recordValues = world.Dir().File(
        "registry/HKEY_LOCAL_MACHINE/Software/QDL%20Kalvoria%20GmbH/Setup/CurrentVersion/Uninstall/P/.values");
    // A removal killed at the call, and the next; false when it ran to its end.
    const auto killedAndFinished = [&](const Call& at) {
        SCOPED_TRACE(at.name + " " + std::to_string(at.k));
        Restore(world, installed);
        const Ended cut = RunTraced(setup, {"/q", "/rP"}, output, at);
        if (!cut.killed) {
            EXPECT_EQ(cut.exitCode, 0) << LastLine(output);
            return false;
        }
        // The record as the kill left it, read as stored (a read through the
        // registry would tidy what the next run is to find): whole, or gone.
        const bool recorded = fs::exists(fs::path(recordValues).parent_path());
        std::string values;
        ls::platform::ReadWholeFile(recordValues, values);
        EXPECT_EQ(values.find("Version\t1\t1.0%00\n") != std::string::npos, recorded) << values;
        // Whole: the next removal that offers what the records name finds it.
        EXPECT_EQ(values.find("SetupPath\t") != std::string::npos, recorded) << values;
        EXPECT_EQ(RunProgram(setup, {"/q", "/r", "/MARKALL"}, output), recorded ? 0 : 1);
        EXPECT_EQ(LastLine(output), recorded ? "setup: deinstalliert: P 1.0" : "setup: nichts ausgewählt");
        ExpectRemoved(world);
        // The target's empty parent goes with the removal that finishes.
        if (recorded) {
            EXPECT_FALSE(SetupWorld::Exists("C:\\QDL"));
        }
        return true;
    };
    const std::string kind = std::get<0>(GetParam());
    if (kind == "beside") {
        const std::vector<Call> steps = StepsBeside(record, "");
        EXPECT_FALSE(steps.empty());
        for (const Call& at : steps) EXPECT_TRUE(killedAndFinished(at)) << at.name << " " << at.k;
        return;
    }
    int k = 1;
    while (k <= 200 && killedAndFinished({kind, k})) ++k;
    EXPECT_GT(k, 1); // the removal makes such a change
}

INSTANTIATE_TEST_SUITE_P(Interrupted, RemovalKilled,
                         ::testing::Combine(::testing::Values("renameat", "renameat2", "unlinkat", "mkdirat", "beside"),
                                            ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<const char*, bool>>& info) {
                             return std::string(std::get<0>(info.param)) + (std::get<1>(info.param) ? "MakersKey" : "");
                         });

// An install killed at each step of a file it writes beside its entry on
// the drives (the file made, then locked, written and given its mode; the
// rename is the write's end): a copy, the link, the list of operations for
// the next start. The next install leaves nothing beside the product's
// files, and its removal removes everything, the link's folder too. (The
// registry's own files beside have tests of their own.)
TEST_F(Interrupted, AnInstallKilledWhileItWritesAFileLeavesNothingBesideTheFilesOnceItRunsAgain) {
    const std::string fresh = world.Dir().File("fresh");
    Keep(world, fresh);
    const Ended recorded = RunTraced(setup, {"/q"}, output, {}, "openat,fcntl,write,fchmod,renameat", record);
    ASSERT_EQ(recorded.exitCode, 0) << LastLine(output);
    std::vector<Call> steps = StepsBeside(record, "", ".values");
    std::string text;
    ls::platform::ReadWholeFile(record, text);
    int renames = 0;
    std::istringstream lines(text);
    for (std::string l; std::getline(lines, l);) {
        if (l.rfind("renameat(", 0) == 0) ++renames;
        if (l.rfind("renameat(", 0) == 0 && l.find(".tmp-") != std::string::npos &&
            l.find("\".values") == std::string::npos)
            steps.push_back({"renameat", renames});
    }
    const auto named = [&](const char* name) {
        return text.find(std::string("\"") + name + ".tmp-") != std::string::npos;
    };
    ASSERT_TRUE(named("p.bin") && named("P.lnk")) << text;
    for (const Call& at : steps) {
        SCOPED_TRACE(at.name + " " + std::to_string(at.k));
        Restore(world, fresh);
        ASSERT_TRUE(RunTraced(setup, {"/q"}, output, at).killed);
        EXPECT_EQ(RunProgram(setup, {"/q"}, output), 0);
        EXPECT_EQ(LastLine(output), "setup: installiert: P 1.0");
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(ls::platform::ToHostPath("C:\\QDL\\P")))
            names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"p.bin", "p.cfg"}));
        EXPECT_EQ(RunProgram(setup, {"/q", "/rP"}, output), 0);
        EXPECT_EQ(LastLine(output), "setup: deinstalliert: P 1.0");
        ExpectRemoved(world);
    }
}

// An install whose change fails once, as a place made another user's makes
// it fail (EACCES at the K-th rename, deletion, folder or file made, for
// each such change a clean install makes): it says installed with P whole, its
// ini entry and its record's links included, or it fails, and then the
// next install does. Either way its removal leaves nothing of P and none of
// the installer's keys.
TEST_F(Interrupted, AnInstallWithAChangeRefusedIsWholeOrFailsAndItsRemovalLeavesNothing) {
    const std::string fresh = world.Dir().File("fresh");
    Keep(world, fresh);
    const std::string kinds = "renameat,renameat2,unlinkat,mkdirat,openat";
    ASSERT_EQ(RunTraced(setup, {"/q"}, output, {}, kinds, record).exitCode, 0) << LastLine(output);
    std::string text;
    ls::platform::ReadWholeFile(record, text);
    // Each change (of the opens, those that make a file) with the call as
    // the record shows it, the random part or process id in a name beside
    // and the result left out.
    const std::regex randomPart("\\.tmp-[0-9a-f]{16}|\\.deleted-[0-9]+|\\) += .*$");
    std::vector<std::pair<Call, std::string>> changes;
    std::map<std::string, int> count;
    std::istringstream lines(text);
    for (std::string l; std::getline(lines, l);) {
        const std::string name = l.substr(0, l.find('('));
        if (l.find('(') == std::string::npos || kinds.find(name) == std::string::npos) continue;
        const int k = ++count[name];
        if (name != "openat" || l.find("O_CREAT") != std::string::npos)
            changes.push_back({{name, k, "error=EACCES"}, std::regex_replace(l, randomPart, "")});
    }
    ASSERT_GT(count["renameat"], 0);
    ASSERT_GT(count["mkdirat"], 0);
    for (const auto& [at, call] : changes) {
        SCOPED_TRACE(call);
        Restore(world, fresh);
        const Ended refused = RunTraced(setup, {"/q"}, output, at, "", record);
        ASSERT_FALSE(refused.killed);
        // The call refused is the one the clean install made there.
        ls::platform::ReadWholeFile(record, text);
        const size_t injected = text.find(" (INJECTED)");
        ASSERT_NE(injected, std::string::npos);
        const size_t start = text.rfind('\n', injected) + 1; // 0 for the first line
        EXPECT_EQ(std::regex_replace(text.substr(start, injected - start), randomPart, ""), call);
        if (refused.exitCode == 0) {
            EXPECT_NE(SetupWorld::Read("C:\\P.ini").find("Level=3"), std::string::npos);
            EXPECT_NE(SetupWorld::Read("C:\\P.ini").find("K=V"), std::string::npos);
            EXPECT_TRUE(SetupWorld::Exists("C:\\QDL\\P\\p.bin") && SetupWorld::Exists("C:\\QDL\\P\\p.cfg"));
            // A link is made only once the record names it; one not made
            // is named in the summary.
            if (SetupWorld::Exists(std::string(kLinkFolder) + "\\P.lnk"))
                EXPECT_NE(SetupWorld::Value(SetupWorld::ProductKey("P"), "Item0"), "<none>");
            else EXPECT_NE(LastLine(output).find("P.lnk"), std::string::npos) << LastLine(output);
        } else {
            EXPECT_EQ(refused.exitCode, 1) << LastLine(output);
            EXPECT_EQ(RunProgram(setup, {"/q"}, output), 0) << LastLine(output);
        }
        // A drive's own folder is its owner's alone, also when its first making was refused.
        struct stat drive;
        ASSERT_EQ(::stat(world.Dir().File("drives/c").c_str(), &drive), 0);
        EXPECT_EQ(drive.st_mode & 07777, 0700u);
        EXPECT_EQ(RunProgram(setup, {"/q", "/rP"}, output), 0) << LastLine(output);
        ExpectRemoved(world);
        EXPECT_FALSE(SetupWorld::KeyExists("Software\\QDL Kalvoria GmbH"));
    }
}

// A removal whose writes of setup's own files fail (EIO, ENOSPC) or are cut
// by a kill, at each write of them: the clean-up batch (made with its first
// line, then a line for each folder that waits for the restart: P's, whose
// file is in use, and its parent), WININIT.INI (its first line), and the
// Remove key's lists of what earlier removals left (a file that goes now, a
// folder that still holds a file, one that goes; another product's record
// keeps them). A failure is said: a
// clean-up file by the summary, whose product stays removed; the lists fail
// the removal, which keeps its record. No such file is ever empty or cut
// short, the lists keep what is left, and the next runs finish.
TEST_F(Interrupted, ARemovalWhoseOwnFilesFailOrAreCutSaysSoAndLeavesThemWhole) {
    ASSERT_EQ(RunProgram(setup, {"/q"}, output), 0) << LastLine(output);
    const std::string removeKey = "Software\\QDL Kalvoria GmbH\\Setup\\CurrentVersion\\Remove";
    SetupWorld::Write("C:\\Left\\gone.txt", "g");
    SetupWorld::Write("C:\\Left\\Full\\kept.txt", "k");
    ASSERT_TRUE(SetupWorld::MakeFolder("C:\\Left\\Empty"));
    SetupWorld::Register("Other", "1.0", "C:\\Other");
    for (const auto& [name, path] : {std::pair{"FILE0", "C:\\Left\\gone.txt"}, std::pair{"DIR0", "C:\\Left\\Full"},
                                     std::pair{"DIR1", "C:\\Left\\Empty"}})
        ASSERT_TRUE(ls::setup::SetRegString(ls::setup::kLocalMachine, removeKey.c_str(), name, path));
    const std::string before = world.Dir().File("before");
    Keep(world, before);
    const std::string batch = "C:\\WINDOWS\\TEMP\\CLRSETUP.BAT", wininit = "C:\\WINDOWS\\WININIT.INI";
    const std::string batchLines = "\n@ECHO OFF\nrd C:\\QDL\\P\nrd C:\\QDL", wininitLines = "\n[Rename]";
    // What is left: the folder that holds a file, alone.
    const auto expectLeft = [&] {
        EXPECT_EQ(SetupWorld::Value(removeKey, "DIR0"), "C:\\Left\\Full");
        EXPECT_EQ(SetupWorld::Value(removeKey, "DIR1"), "<none>");
        EXPECT_EQ(SetupWorld::Value(removeKey, "FILE0"), "<none>");
    };
    {
        const InUse busy("C:\\QDL\\P\\p.bin");
        ASSERT_EQ(RunTraced(setup, {"/q", "/rP"}, output, {}, "write", record, true).exitCode, 0) << LastLine(output);
    }
    EXPECT_EQ(SetupWorld::Read(batch), batchLines);
    EXPECT_EQ(SetupWorld::Read(wininit), wininitLines);
    // P's folder, which holds its file in use, for the next removal.
    EXPECT_EQ(SetupWorld::Value(removeKey, "DIR0"), "C:\\Left\\Full");
    EXPECT_EQ(SetupWorld::Value(removeKey, "DIR1"), "C:\\QDL\\P");
    EXPECT_EQ(SetupWorld::Value(removeKey, "FILE0"), "<none>");
    // Each write of the three, by the place a summary names.
    std::vector<std::pair<std::string, int>> writes;
    for (const Recorded& w : CallsOf(record, "write")) {
        if (w.path.find("/WINDOWS/TEMP/CLRSETUP.BAT") != std::string::npos) writes.push_back({batch, w.k});
        if (w.path.find("/WINDOWS/WININIT.INI") != std::string::npos) writes.push_back({wininit, w.k});
        if (w.path.find("/CurrentVersion/Remove/.values") != std::string::npos) writes.push_back({removeKey, w.k});
    }
    for (const std::string& place : {batch, wininit, removeKey})
        EXPECT_TRUE(std::any_of(writes.begin(), writes.end(), [&](const auto& w) { return w.first == place; }))
            << place;

    for (const auto& [place, k] : writes) {
        for (const char* does : {"error=EIO", "error=ENOSPC", "signal=KILL"}) {
            SCOPED_TRACE(place + ", write " + std::to_string(k) + ", " + does);
            Restore(world, before);
            Ended cut;
            {
                const InUse busy("C:\\QDL\\P\\p.bin");
                cut = RunTraced(setup, {"/q", "/rP"}, output, {"write", k, does});
            }
            const std::string summary = LastLine(output);
            if (std::string(does) == "signal=KILL") {
                EXPECT_TRUE(cut.killed);
            } else if (place == removeKey) {
                EXPECT_EQ(cut.exitCode, 1);
                const std::string failed = "setup: fehlgeschlagen: P (Fehler beim \xC3\x9C"
                                           "bertragen in die Registry: HKEY_LOCAL_MACHINE\\" +
                                           removeKey + ")";
                EXPECT_EQ(summary.substr(0, failed.size()), failed);
            } else {
                EXPECT_EQ(cut.exitCode, 0);
                EXPECT_EQ(summary.rfind("setup: deinstalliert: P 1.0", 0), 0u) << summary;
                const std::string said =
                    "Fehler beim Zugriff auf die Datei " + place +
                    (std::string(does) == "error=ENOSPC" ? ": 0x00000070(112) - There is not enough space on the disk."
                                                         : "");
                EXPECT_NE(summary.find(said), std::string::npos) << summary;
            }
            // Each clean-up file missing, or its first line and then whole
            // lines of the clean run's in their order (a line whose write
            // failed missing): never empty, never a line cut short.
            for (const auto& [file, lines] : {std::pair{batch, batchLines}, std::pair{wininit, wininitLines}}) {
                if (!SetupWorld::Exists(file)) continue;
                const std::string text = SetupWorld::Read(file);
                EXPECT_EQ(text.substr(0, text.find('\n', 1)), lines.substr(0, lines.find('\n', 1))) << text;
                size_t at = 0;
                for (size_t line = 0; line < text.size() && at != std::string::npos;) {
                    const size_t end = std::min(text.find('\n', line + 1), text.size());
                    const std::string whole = text.substr(line, end - line) + "\n";
                    at = (lines + "\n").find(whole, at);
                    if (at != std::string::npos) at += whole.size() - 1;
                    line = end;
                }
                EXPECT_NE(at, std::string::npos) << text;
            }
            // The removal cut short or failed finishes; then P installs and goes again.
            if (SetupWorld::KeyExists(SetupWorld::ProductKey("P"))) {
                EXPECT_EQ(RunProgram(setup, {"/q", "/rP"}, output), 0) << LastLine(output);
                EXPECT_EQ(LastLine(output).rfind("setup: deinstalliert: P 1.0", 0), 0u) << LastLine(output);
            }
            EXPECT_EQ(RunProgram(setup, {"/q"}, output), 0);
            EXPECT_EQ(LastLine(output), "setup: installiert: P 1.0; bereits installiert: Other 1.0");
            EXPECT_EQ(RunProgram(setup, {"/q", "/rP"}, output), 0);
            EXPECT_EQ(LastLine(output), "setup: deinstalliert: P 1.0");
            ExpectRemoved(world);
            EXPECT_EQ(SetupWorld::Read(batch).rfind("\n@ECHO OFF", 0), 0u);
            EXPECT_EQ(SetupWorld::Read(wininit), wininitLines);
            expectLeft();
        }
    }
}

// An install whose registry line fails (its key's new values refused by
// the system): the summary names the section, as before; the trace names
// the key and the system's reason. The next install finishes.
TEST_F(Interrupted, AFailedRegistryLineIsTracedWithItsKeyAndReason) {
    const std::string fresh = world.Dir().File("fresh");
    Keep(world, fresh);
    ASSERT_EQ(RunTraced(setup, {"/q"}, output, {}, "openat", record, true).exitCode, 0) << LastLine(output);
    // The first new values of P's key.
    const std::string key = "/QDL%20Kalvoria%20GmbH/P";
    int k = 0;
    for (const Recorded& call : CallsOf(record, "openat"))
        if (!k && call.path.size() > key.size() && call.path.substr(call.path.size() - key.size()) == key &&
            call.line.find("\".values.tmp-") != std::string::npos)
            k = call.k;
    ASSERT_GT(k, 0);
    const struct {
        const char* error;
        const char* reason;
    } cases[] = {
        {"EIO", "0x0000001F(31) - A device attached to the system is not functioning."},
        {"ENOSPC", "0x00000070(112) - There is not enough space on the disk."},
        {"EACCES", "0x00000005(5) - Access is denied."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        Restore(world, fresh);
        std::filesystem::remove(output);
        EXPECT_EQ(RunTraced(setup, {"/q"}, output, {"openat", k, std::string("error=") + c.error}).exitCode, 1);
        EXPECT_EQ(LastLine(output), "setup: fehlgeschlagen: P (Fehler beim \xC3\x9C"
                                    "bertragen in die Registry: P.Install)");
        std::string text;
        ls::platform::ReadWholeFile(output, text);
        EXPECT_NE(
            text.find("\nSetupInstallFromInfSection(P.Install): HKEY_LOCAL_MACHINE\\Software\\QDL Kalvoria GmbH\\P"
                      " -> " +
                      std::string(c.reason) + "\n"),
            std::string::npos)
            << text;
        EXPECT_EQ(RunProgram(setup, {"/q"}, output), 0);
        EXPECT_EQ(LastLine(output), "setup: installiert: P 1.0");
    }
}

// The instance lock's flock failing: only "held by another" is another
// setup running; any other error is said with the system's reason, and the
// run does nothing. The next run installs.
TEST_F(Interrupted, AnErrorOfTheInstanceLockIsSaidWithItsReason) {
    const std::string lock = world.Dir().File("drives/.QDL_Applikations-Setup_1.0.lock");
    const std::string device = "0x0000001F(31) - A device attached to the system is not functioning.";
    const struct {
        const char* error;
        std::string reason;                                            // "": another setup runs
    } cases[] = {{"EIO", device}, {"ENOLCK", device}, {"EAGAIN", ""}}; // EAGAIN: EWOULDBLOCK
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        std::filesystem::remove(output);
        const Ended run = RunTraced(setup, {"/q"}, output, {"flock", 1, std::string("error=") + c.error});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(LastLine(output), c.reason.empty()
                                        ? "setup: ein anderes Setup l\xC3\xA4uft"
                                        : "setup: Fehler beim Zugriff auf die Datei " + lock + ": " + c.reason);
        std::string text;
        ls::platform::ReadWholeFile(output, text);
        if (!c.reason.empty()) {
            EXPECT_NE(text.find("\nInstanceLock(" + lock + ") -> " + c.reason + "\n"), std::string::npos) << text;
        }
        EXPECT_FALSE(SetupWorld::KeyExists(SetupWorld::ProductKey("P")));
    }
    EXPECT_EQ(RunProgram(setup, {"/q"}, output), 0);
    EXPECT_EQ(LastLine(output), "setup: installiert: P 1.0");
}

// A removal whose lookups of the user's shell folders fail, as the disk's
// error or a key folder of another user makes them fail (EIO and EACCES at
// each opening of HKEY_CURRENT_USER that a clean removal makes): it removes
// P with its links' folder (or puts the folder off to the next start, and
// says so), or it fails naming the shell folders' key and keeps the record
// whole, and the next removal finishes. None says "deinstalliert" and
// leaves the links' folder behind for good.
TEST_F(Interrupted, ARemovalWhoseShellFoldersCannotBeReadFinishesOrKeepsTheRecord) {
    ASSERT_EQ(RunProgram(setup, {"/q"}, output), 0) << LastLine(output);
    const std::string installed = world.Dir().File("installed");
    Keep(world, installed);
    ASSERT_EQ(RunTraced(setup, {"/q", "/rP"}, output, {}, "openat", record).exitCode, 0) << LastLine(output);
    std::string text;
    ls::platform::ReadWholeFile(record, text);
    std::vector<int> lookups; // the numbers of the openat calls that open HKEY_CURRENT_USER
    int k = 0;
    std::istringstream lines(text);
    for (std::string l; std::getline(lines, l);)
        if (l.rfind("openat(", 0) == 0 && (++k, l.find("\"HKEY_CURRENT_USER\"") != std::string::npos))
            lookups.push_back(k);
    ASSERT_FALSE(lookups.empty());
    // The summary as the terminal gets it (its umlaut in the locale's character set).
    const std::string named = "Registry: HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\"
                              "Shell Folders)";
    const std::string putOff = std::string("setup: deinstalliert: P 1.0; Neustart erforderlich: ") + kLinkFolder;
    for (const char* error : {"error=EIO", "error=EACCES"}) {
        for (const int at : lookups) {
            SCOPED_TRACE(std::string(error) + " at openat " + std::to_string(at));
            Restore(world, installed);
            const Ended run = RunTraced(setup, {"/q", "/rP"}, output, {"openat", at, error});
            ASSERT_FALSE(run.killed);
            const std::string summary = LastLine(output);
            if (run.exitCode == 0 && summary == putOff) {
                // The next run takes the folder put off.
                EXPECT_EQ(RunProgram(setup, {"/q", "/rP"}, output), 1);
                EXPECT_EQ(LastLine(output), "setup: keine installierte Komponente P");
            } else if (run.exitCode == 0) {
                EXPECT_EQ(summary, "setup: deinstalliert: P 1.0");
            } else {
                EXPECT_EQ(run.exitCode, 1);
                EXPECT_EQ(summary.rfind("setup: fehlgeschlagen: P (Fehler beim ", 0), 0u) << summary;
                EXPECT_EQ(summary.substr(summary.size() - std::min(summary.size(), named.size())), named) << summary;
                EXPECT_NE(SetupWorld::Value(SetupWorld::ProductKey("P"), "SetupPath"), "<none>");
                EXPECT_EQ(RunProgram(setup, {"/q", "/rP"}, output), 0) << LastLine(output);
                EXPECT_EQ(LastLine(output), "setup: deinstalliert: P 1.0");
            }
            ExpectRemoved(world);
        }
    }
}
