/*
 * Checks how set-up gets rid of files and folders, starts other programs and ends a run with a
 * restart. A test builds a SetupWorld, in which drive paths such as C:\QDL lead to folders of the
 * host, then acts and reads back files, registry values, the log and the list of pending
 * operations. The calls under test share the state behind Run(): flags such as update, quiet and
 * rebootNeeded steer them, and a deletion that has to be put off sets rebootNeeded, which
 * FinalReboot acts on at the end. PrepareCleanupFiles has to come before the deletions whose lines
 * the batch is to hold.
 */
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

#include "File.h"
#include "IpcSync.h"
#include "ReadBack.h"
#include "SetupCleanup.h"
#include "SetupStart.h"
#include "SetupTexts.h"
#include "SetupWindows.h"
#include "SetupWorld.h"

using namespace ls::setup;
namespace pf = ls::platform;

namespace {

// Platform 1 with version 4.10 is how Windows 98 reports itself. Handed to DetectOS, it takes
// set-up off the NT way of delaying deletions.
ls::setup::OsVersionInfo Win98() {
    ls::setup::OsVersionInfo info;
    info.platform = 1;
    info.major = 4;
    info.minor = 10;
    return info;
}

// Waits until the log holds the text (programs that were not waited for).
bool LogHolds(const SetupWorld& world, const std::string& text) {
    // At most 100 rounds of 50 ms, so about five seconds before it gives up. That leaves room for
    // the child that sleeps 2000 ms before it logs.
    for (int i = 0; i < 100; ++i) {
        if (world.Log().find(text) != std::string::npos) return true;
        pf::SleepMs(50);
    }
    return false;
}

} // namespace

TEST(InUseDeletion, TheCleanupFilesScheduleWhatIsInUse) {
    struct Case {
        const char* system;
        bool nt;
        const char* wininit;
        size_t pending; // delayed deletions of the next start
    };
    // The two systems delay a deletion in different places. NT keeps pending operations, here the
    // file, two folders and the batch itself, and its WININIT.INI stays at the bare section line.
    // Windows 98 has no such list, so its deletions are NUL= lines in WININIT.INI and the pending
    // count is 0.
    const Case cases[] = {
        {"NT", true, "\n[Rename]", 4},
        {"98", false, "\n[Rename]\nNUL=C:\\QDL\\Trace\\busy.dll\nNUL=C:\\QDL\nNUL=C:\\WINDOWS\\TEMP\\CLRSETUP.BAT", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.system);
        SetupWorld world;
        if (!c.nt) {
            const ls::setup::OsVersionInfo info = Win98();
            DetectOS(&info);
        }
        PrepareCleanupFiles();
        EXPECT_STREQ(ls::setup::Run().cleanupBatch, "C:\\WINDOWS\\TEMP\\CLRSETUP.BAT");
        SetupWorld::Write("C:\\QDL\\Trace\\busy.dll", "x");
        {
            // The file counts as in use only while this object lives, so the deletions have to
            // stay inside the braces.
            InUse busy("C:\\QDL\\Trace\\busy.dll");
            TryDeleteFile("C:\\QDL\\Trace\\busy.dll");
            // The path ends in a backslash, yet the batch expected below names the folder without
            // it. The parent C:\QDL follows after C:\QDL\Trace, because rd takes a folder only
            // once it is empty.
            DeletePathInUse("C:\\QDL\\Trace\\");
            DeleteFileInUse(ls::setup::Run().cleanupBatch); // never a line of its own
        }
        EXPECT_TRUE(ls::setup::Run().rebootNeeded);
        EXPECT_EQ(SetupWorld::Read("C:\\WINDOWS\\TEMP\\CLRSETUP.BAT"),
                  "\n@ECHO OFF\ndel C:\\QDL\\Trace\\busy.dll\nrd C:\\QDL\\Trace\nrd C:\\QDL");
        EXPECT_EQ(SetupWorld::Read("C:\\WINDOWS\\WININIT.INI"), c.wininit);
        const std::vector<pf::PendingOperation> ops = ls::test::PendingList();
        // An ASSERT, since the indexed checks below would read past the end of a shorter list.
        ASSERT_EQ(ops.size(), c.pending);
        if (c.nt) {
            EXPECT_EQ(ops[0].from, "C:\\QDL\\Trace\\busy.dll");
            EXPECT_EQ(ops[1].from, "C:\\QDL\\Trace");
            EXPECT_EQ(ops[2].from, "C:\\QDL");
            EXPECT_EQ(ops[3].from, "C:\\WINDOWS\\TEMP\\CLRSETUP.BAT");
        }
    }
}

// A removal run's clean-up files: one missing or empty (as a write cut short
// by earlier versions left it) gets its first line, one with lines keeps
// them; what a writer that died left beside one goes, a person's file
// beside it stays.
TEST(InUseDeletion, TheCleanupFilesGetTheirFirstLineAndWhatADeadWriterLeftGoes) {
    SetupWorld world;
    SetupWorld::Write("C:\\WINDOWS\\TEMP\\CLRSETUP.BAT", "");
    SetupWorld::Write("C:\\WINDOWS\\WININIT.INI", "\n[Rename]\nNUL=C:\\QDL");
    // The leftover's name comes from the program's own FileBesideName, while the person's file
    // below has a similar name written by hand. The clean-up has to tell the two apart.
    const std::string dead = "C:\\WINDOWS\\" + pf::FileBesideName("WININIT.INI");
    SetupWorld::Write(dead, "\n[Rename]\nNUL=C:\\QDL\nNUL=C:\\Q");
    SetupWorld::Write("C:\\WINDOWS\\WININIT.INI.tmp-abc123", "mine");
    PrepareCleanupFiles();
    EXPECT_EQ(SetupWorld::Read("C:\\WINDOWS\\TEMP\\CLRSETUP.BAT"), "\n@ECHO OFF");
    EXPECT_EQ(SetupWorld::Read("C:\\WINDOWS\\WININIT.INI"), "\n[Rename]\nNUL=C:\\QDL");
    EXPECT_FALSE(SetupWorld::Exists(dead));
    EXPECT_EQ(SetupWorld::Read("C:\\WINDOWS\\WININIT.INI.tmp-abc123"), "mine");
}

TEST(InUseDeletion, AnInstallRunWritesNoCleanupFilesAndAnUpdateKeepsFolders) {
    SetupWorld world;
    SetupWorld::Write("C:\\QDL\\a.dll", "x");
    {
        InUse busy("C:\\QDL\\a.dll");
        TryDeleteFile("C:\\QDL\\a.dll");
    }
    EXPECT_FALSE(SetupWorld::Exists("C:\\WINDOWS\\TEMP\\CLRSETUP.BAT"));
    EXPECT_EQ(ls::test::PendingList().size(), 1u); // the delayed move all the same
    // The same call now deletes at once, as the InUse object ended with its block.
    TryDeleteFile("C:\\QDL\\a.dll");               // no longer in use
    EXPECT_FALSE(SetupWorld::Exists("C:\\QDL\\a.dll"));
    ls::setup::Run().update = true;
    // Cleared because putting off the busy file may have set it. Otherwise the last check could
    // not show that the update left it alone.
    ls::setup::Run().rebootNeeded = false;
    DeletePathInUse("C:\\QDL");
    // Still the one entry from the first attempt: the direct deletion did not withdraw it, and the
    // update run added none for the folder.
    EXPECT_EQ(ls::test::PendingList().size(), 1u);
    EXPECT_FALSE(ls::setup::Run().rebootNeeded);
}

TEST(InUseDeletion, RemovePathTakesOnlyEmptyFoldersAndNeverAShellFolder) {
    SetupWorld world;
    pf::MakeDirectories("C:\\QDL\\Trace\\Empty\\Deeper");
    pf::MakeDirectories("C:\\QDL\\Trace\\.hidden");
    SetupWorld::Write("C:\\QDL\\Trace\\Data\\keep.dat", "x");
    // Windows does not remove a folder that is some process's current directory, so the removal
    // has to step out of it first.
    pf::SetCurrentDirectory("C:\\QDL\\Trace\\Empty");
    // The result is 0 because Trace itself stays: .hidden and Data\keep.dat are still in it,
    // though the empty branch is gone.
    EXPECT_EQ(RemovePath("C:\\QDL\\Trace"), 0);
    EXPECT_FALSE(SetupWorld::Exists("C:\\QDL\\Trace\\Empty"));
    EXPECT_TRUE(SetupWorld::Exists("C:\\QDL\\Trace\\.hidden")); // names starting with '.' are passed over
    EXPECT_TRUE(SetupWorld::Exists("C:\\QDL\\Trace\\Data\\keep.dat"));
    EXPECT_EQ(pf::GetCurrentDirectory(), "C:\\QDL"); // left each folder before trying to remove it
    EXPECT_EQ(RemovePath("C:\\Nowhere"), 1);
    EXPECT_EQ(RemovePath(nullptr), 0);

    // The empty parents go too, but the Desktop stays even when empty.
    SetRegString(kCurrentUser, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", "Desktop",
                 "C:\\Users\\Me\\Desktop");
    pf::MakeDirectories("C:\\Users\\Me\\Desktop\\QDL");
    // The result speaks for the folder named, not for its parents: QDL is gone, so it is 1
    // although the Desktop stays.
    EXPECT_EQ(RemovePath("C:\\Users\\Me\\Desktop\\QDL"), 1);
    EXPECT_TRUE(SetupWorld::Exists("C:\\Users\\Me\\Desktop"));

    EXPECT_EQ(CreateDirectoryChain("C:\\New\\A\\B"), 1);
    EXPECT_TRUE(pf::IsDirectory("C:\\New\\A\\B"));
    EXPECT_EQ(CreateDirectoryChain("C:\\"), 0);
}

TEST(StartedPrograms, RunFromAnArgumentVectorWithoutAShell) {
    SetupWorld world;
    pf::MakeDirectories("C:\\Work");
    pf::SetCurrentDirectory("C:\\Work");
    const std::string log = world.LogPath();
    uint32_t code = 0;
    // Shell syntax reaches the program as it stands; %...% is expanded here.
    ASSERT_EQ(ExecuteFileName("%LS_TEST_CHILD% cwd %ls_test_log% args %LS_TEST_LOG% \"a; touch x\" $(id) `id` %NOSUCH%",
                              1, kWaitInfinite, &code, nullptr),
              1);
    EXPECT_EQ(code, 0u);
    // The quoted text arrives as one argument without its quotes, and the name of an unknown
    // variable stays as written. Variable names match in any case, as %ls_test_log% is expanded
    // too.
    EXPECT_EQ(world.Log(), pf::ToHostPath("C:\\Work") + "\na; touch x\n$(id)\n`id`\n%NOSUCH%\n");
    // A shell would have split at the semicolon and run touch, leaving a file x in the current
    // folder.
    EXPECT_FALSE(SetupWorld::Exists("C:\\Work\\x"));

    // Exit codes; a program still running; the boot request of a wait that ran out.
    ASSERT_EQ(ExecuteFileName("%LS_TEST_CHILD% exit 11111", 1, kWaitInfinite, &code, nullptr), 1);
    // 11111 is 43 * 256 + 103, so the code seen is 103.
    EXPECT_EQ(code, 11111u & 0xFF); // an exit status keeps its low byte here
    ASSERT_EQ(ExecuteFileName("%LS_TEST_CHILD% sleep 500", 1, 50, &code, "bootrequest"), 1);
    // 259 is Windows' STILL_ACTIVE, the code of a process that has not ended: the child sleeps 500
    // ms but is waited for only 50.
    EXPECT_EQ(code, 259u);
    EXPECT_TRUE(ls::setup::Run().rebootNeeded);
    EXPECT_EQ(ExecuteFileName("C:\\Work\\nothing.exe", 1, 0, &code, nullptr), 0);
    EXPECT_EQ(ExecuteFileName("", 1, 0, &code, nullptr), 0);
}

TEST(StartedPrograms, QueuedProgramsWaitAsTheirWaitValueSays) {
    SetupWorld world;
    const char* queue = ls::setup::Run().keys.runOnce;
    pf::MakeDirectories("C:\\Dir");
    // 0: no WAIT value, not waited for; 1: INFINITE in any case, waited for.
    SetRegString(kLocalMachine, queue, "0", "%LS_TEST_CHILD% sleep 2000 log %LS_TEST_LOG% late");
    SetRegString(kLocalMachine, queue, "1", "%LS_TEST_CHILD% cwd %LS_TEST_LOG% log %LS_TEST_LOG% waited");
    SetRegString(kLocalMachine, queue, "DIR1", "C:\\Dir");
    SetRegString(kLocalMachine, queue, "WAIT1", "infinite");
    // There is no entry 2, and the queue is read only up to the first missing number, so this one
    // is not started.
    SetRegString(kLocalMachine, queue, "3", "%LS_TEST_CHILD% log %LS_TEST_LOG% after-a-gap");
    RunQueuedPrograms();
    // Entry 0 was started first but still sleeps, so only the lines of entry 1 are there. Waiting
    // for entry 0 would have put "late" ahead of them.
    EXPECT_EQ(world.Log(), pf::ToHostPath("C:\\Dir") + "\nwaited\n");
    EXPECT_FALSE(SetupWorld::KeyExists(queue));
    // The two lines have to follow each other directly; a line from entry 3 would stand between
    // them.
    EXPECT_TRUE(LogHolds(world, "waited\nlate\n"));
}

TEST(StartedPrograms, StartProgramsOfTheSetupIniRun) {
    SetupWorld world;
    // The empty value of 3 ends the list, so 4 is not reached.
    SetupWorld::Write("D:\\SETUP\\SETUP.INI", "[Start]\n1=%LS_TEST_CHILD% log %LS_TEST_LOG% first\n"
                                              "2=%LS_TEST_CHILD% log %LS_TEST_LOG% second\n3=\n"
                                              "4=%LS_TEST_CHILD% log %LS_TEST_LOG% never\n");
    RunStartPrograms();
    EXPECT_TRUE(LogHolds(world, "first\n"));
    EXPECT_TRUE(LogHolds(world, "second\n"));
    EXPECT_EQ(world.Log().find("never"), std::string::npos);
}

TEST(Restart, TheEndOfARunOffersOrRecordsTheRestart) {
    struct Case {
        const char* name;
        bool quiet, noReboot, needed;
        // 0 also means that no question is expected, and the number of boxes is checked against
        // that.
        int answer; // interactive answer to text 923
        bool restarted;
        const char* rebootSystem; // the maker key's value afterwards
    };
    const Case cases[] = {
        {"quiet: restart without a question", true, false, true, 0, true, "<none>"},
        {"quiet with /NOREBOOT: recorded instead", true, true, true, 0, false, "1"},
        {"asked, Yes", false, false, true, ls::ui::mb::kIdYes, true, "<none>"},
        {"asked, No", false, false, true, ls::ui::mb::kIdNo, false, "<none>"},
        {"nothing needed", false, false, false, 0, false, "<none>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetupWorld world;
        SetRegString(kLocalMachine, ls::setup::Run().keys.maker, "Present", "1");
        ls::setup::Run().quiet = c.quiet;
        ls::setup::Run().noReboot = c.noReboot;
        ls::setup::Run().rebootNeeded = c.needed;
        // The answer has to be waiting before FinalReboot, which asks the question within the
        // call.
        if (c.answer) world.ui.AnswerBox(c.answer);
        FinalReboot();
        EXPECT_EQ(pf::RebootRecorded(), c.restarted);
        EXPECT_EQ(world.ui.Boxes().size(), c.answer ? 1u : 0u);
        if (c.answer) {
            EXPECT_EQ(world.ui.Boxes()[0].text,
                      "Es ist ein Neustart erforderlich.\n\nWollen Sie Windows jetzt neu starten?\n");
        }
        EXPECT_EQ(SetupWorld::Value(ls::setup::Run().keys.maker, "RebootSystem"), c.rebootSystem);
    }
}

TEST(Restart, AnUninstallRunHandsTheRestartToTheCopiedCleanupProgram) {
    SetupWorld world;
    // The clean-up program is an outside one; the test child stands in for it.
    pf::CopyFile(LS_SETUP_TEST_CHILD, "D:\\SETUP\\Cleanup.exe");
    ls::setup::Run().mode = kUninstall;
    ls::setup::Run().quiet = true;
    // This sets the batch path that FinalReboot later passes to the clean-up program after /E.
    PrepareCleanupFiles();
    CopyCleanupProgram(ls::setup::Run().programDir);
    EXPECT_STREQ(ls::setup::Run().cleanupProgram, "C:\\WINDOWS\\TEMP\\Cleanup.exe");
    ls::setup::Run().rebootNeeded = true;
    FinalReboot();
    EXPECT_FALSE(pf::RebootRecorded()); // the clean-up program restarts, not the installer
    EXPECT_TRUE(world.Traced("<ExecuteFileName(C:\\WINDOWS\\TEMP\\Cleanup.exe /W1000 /EC:\\WINDOWS\\TEMP\\CLRSETUP.BAT "
                             "/D /S,0,0) -> Ok"));
}

TEST(InUseDeletion, SymbolicLinksAreNeitherEnteredNorRemoved) {
    SetupWorld world;
    pf::MakeDirectories("C:\\Real\\Sub");
    pf::MakeDirectories("C:\\QDL\\P\\Data\\Empty");
    // symlink knows only host paths, so both ends are translated. ASSERT_EQ returns from the
    // function it stands in, so the lambda must return nothing, and a failure leaves only the
    // lambda.
    const auto link = [](const char* target, const char* at) {
        ASSERT_EQ(::symlink(pf::ToHostPath(target).c_str(), pf::ToHostPath(at).c_str()), 0);
    };
    // A link met inside: a file to the removal, so its folder stays.
    link("C:\\Real", "C:\\QDL\\P\\ToReal");
    EXPECT_EQ(RemovePath("C:\\QDL\\P"), 0);
    EXPECT_FALSE(SetupWorld::Exists("C:\\QDL\\P\\Data"));
    EXPECT_TRUE(pf::IsSymbolicLink("C:\\QDL\\P\\ToReal"));
    EXPECT_TRUE(SetupWorld::Exists("C:\\Real\\Sub"));

    // A target folder that is a link: walked through, and it stays usable.
    pf::MakeDirectories("C:\\Kept\\Empty");
    link("C:\\Kept", "C:\\Target");
    EXPECT_EQ(RemovePath("C:\\Target"), 0);
    EXPECT_FALSE(SetupWorld::Exists("C:\\Kept\\Empty"));
    EXPECT_TRUE(pf::IsDirectory("C:\\Target"));
    ls::setup::Run().rebootNeeded = false;
    DeletePathInUse("C:\\Target");
    EXPECT_TRUE(ls::test::PendingList().empty());
    EXPECT_FALSE(ls::setup::Run().rebootNeeded);

    // The chain of empty parents ends at a link.
    pf::MakeDirectories("C:\\Deep\\Inner");
    link("C:\\Deep", "C:\\Via");
    // Inner is reached through the link and removed. Deep is then empty but stays, since the climb
    // to the parents stops at Via.
    RemoveEmptyDirChain("C:\\Via\\Inner");
    EXPECT_FALSE(SetupWorld::Exists("C:\\Deep\\Inner"));
    EXPECT_TRUE(pf::IsSymbolicLink("C:\\Via"));
    EXPECT_TRUE(SetupWorld::Exists("C:\\Deep"));
}

TEST(InUseDeletion, EveryRunFirstDoesWhatTheRestartWouldHave) {
    SetupWorld world;
    SetupWorld::Write("C:\\QDL\\busy.dll", "old");
    SetupWorld::Write("C:\\QDL\\busy.dll.new", "new");
    SetupWorld::Write("C:\\QDL\\old.txt", "x");
    const std::string outside = world.Outside() + "/victim.txt";
    SetupWorld::Write(outside, "keep");
    pf::ScheduleMove("C:\\QDL\\busy.dll.new", "C:\\QDL\\busy.dll");
    pf::ScheduleDelete("C:\\QDL\\old.txt");
    pf::ScheduleDelete(outside);
    // What Windows would have started at the log-on.
    SetRegString(kLocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce", "00P",
                 "%LS_TEST_CHILD% log %LS_TEST_LOG% deferred");
    {
        // Holds the target of the scheduled move, not its source, so the replacement has to wait
        // while the deletion of old.txt goes ahead.
        InUse busy("C:\\QDL\\busy.dll");
        EXPECT_EQ(SetupMain("/q"), 1); // nothing offered
    }
    EXPECT_TRUE(
        world.Traced("PendingMove(C:\\QDL\\busy.dll.new,C:\\QDL\\busy.dll): still in use, kept for the next run"));
    EXPECT_TRUE(world.Traced("PendingDelete(C:\\QDL\\old.txt): done"));
    EXPECT_TRUE(world.Traced("PendingDelete(" + outside + "): outside the drives or a drive's root, dropped"));
    EXPECT_FALSE(SetupWorld::Exists("C:\\QDL\\old.txt"));
    EXPECT_EQ(SetupWorld::Read(outside), "keep");
    EXPECT_EQ(SetupWorld::Read("C:\\QDL\\busy.dll"), "old");
    EXPECT_TRUE(LogHolds(world, "deferred\n"));
    EXPECT_EQ(SetupWorld::Value("Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce", "00P"), "<none>");

    // The next run, once nothing holds the file.
    ResetRun();
    // The second run starts from a reset state, so the texts and key paths are set up again before
    // SetupMain needs them.
    LoadProgramTexts();
    BuildRegistryKeyPaths();
    SetupMain("/q");
    EXPECT_EQ(SetupWorld::Read("C:\\QDL\\busy.dll"), "new");
    EXPECT_TRUE(ls::test::PendingList().empty());
    // One line only: the first run took the value out of RunOnce, so the second does not start the
    // program again.
    EXPECT_EQ(world.Log(), "deferred\n");
}
