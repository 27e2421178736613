/*
 * Checks a setup program at three depths: its parsing, joining and summary functions called
 * directly, SetupMain called within the test process, and the built program started as a child and
 * judged by exit code, files, registry and last output line. A SetupSandbox or SetupWorld is made
 * before setup code that works on the shared Run() state, the registry or the drive paths. A test
 * then writes INF files, registers products or queues programs, starts the run and looks at what
 * it left behind. Where a second run in the same world needs a fresh start, Run() is reset and its
 * texts and registry paths are built again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "IniFile.h"
#include "InstanceLock.h"
#include "ProgramRuns.h"
#include "ReadBack.h"
#include "RunSummary.h"
#include "SetupCleanup.h"
#include "SetupGuard.h"
#include "SetupStart.h"
#include "SetupTexts.h"
#include "SetupWorld.h"
#include "ShellLink.h"

using namespace ls::setup;
namespace pf = ls::platform;

namespace {

// Copies a folder of this machine into the drive path, files and folders.
void CopyTree(const std::string& from, const std::string& to) {
    // Made before the loop, so that files have a folder to go to and an empty folder is copied
    // too. The source is a host path joined with "/", the target a drive path joined with "\\".
    pf::MakeDirectories(to);
    for (const pf::DirEntry& e : ls::test::Entries(from)) {
        if (e.directory) CopyTree(from + "/" + e.name, to + "\\" + e.name);
        else pf::CopyFile(from + "/" + e.name, to + "\\" + e.name);
    }
}

// A program of the setup queue that logs the text and is waited for.
void QueueProgram(const char* text) {
    // The path comes from the current Run(), so after ResetRun the key paths must be rebuilt
    // before anything is queued.
    const char* queue = ls::setup::Run().keys.runOnce;
    // The command sits in value "0" and its wait time in "WAIT0", paired by the number. Both names
    // are fixed, so a second call replaces the first entry rather than adding one.
    SetRegString(kLocalMachine, queue, "0", (std::string("%LS_TEST_CHILD% log %LS_TEST_LOG% ") + text).c_str());
    SetRegString(kLocalMachine, queue, "WAIT0", "INFINITE");
}

// True if the language value exists and is 0. The variable starts at 9, so a read that leaves it
// untouched cannot pass for a saved 0; a missing key or value ends the chain as false.
bool LanguageSaved() {
    pf::RegKey k;
    uint32_t language = 9;
    return OpenRegKey(kLocalMachine, ls::setup::Run().keys.currentVersion, false, k).Read() &&
           k.GetDword("Language", language) && language == 0;
}

ProductList* gWizardList = nullptr;
// Filled anew by each call of the fake wizard, so after a run it describes that run's wizard call
// and not an earlier one.
std::vector<std::string> gWizardSaw;

// Stands in for the uninstall wizard: it writes down the mode, the mark-all flag and the catalogue
// it was handed, then ends the run itself. The tests compare these notes after SetupMain has
// returned, when the catalogue is already gone.
void FakeUninstallWizard(ls::ui::WindowHandle owner, ProductList* catalogue) {
    gWizardSaw.clear();
    gWizardSaw.push_back(std::string("mode ") + (ls::setup::Run().mode == kUninstall ? "uninstall" : "install"));
    gWizardSaw.push_back(std::string("markAll ") + (ls::setup::Run().markAll ? "1" : "0"));
    // Positions in a ProductList count from 1 up to and including Count().
    for (int32_t i = 1; i <= catalogue->Count(); ++i) {
        const auto* p = static_cast<ProductRecord*>(catalogue->GoTo(i, 1));
        gWizardSaw.push_back(std::string(p->Product) + ((p->InstallFlags & INSF_SELECTED) ? " selected" : ""));
    }
    gWizardList = catalogue;
    // The wizard ends the run twice, as Finish and the window's destruction may.
    ls::setup::Run().allSucceeded = true;
    // With a restart pending, the end of the run asks a question. That makes a repeated end
    // visible: if the second EndOfRun did its work again, there would be a second box.
    ls::setup::Run().rebootNeeded = true;
    EndOfRun(owner);
    EndOfRun(owner);
}

} // namespace

// Feeds raw command lines to ParseCmdLine and compares the five fields it sets in Run().
TEST(CommandLine, SwitchesAreFoundAnywhere) {
    struct Case {
        const char* line;
        int mode;
        bool quiet, noReboot, markAll;
        const char* component;
    };
    // Switches match by their beginning, so "/quux" counts as /q. An unquoted name ends at the
    // blank: "/RTrace /Q" gives "Trace", and the unclosed quote in the fifth case gives "Open"
    // without "ended". In the sixth case the quoted "B C" wins over the A that directly follows
    // /r, while in the seventh the quotes stand before /r and A is taken. /q and /r work in both
    // cases of letter, /NOREBOOT does not.
    const Case cases[] = {
        {"/r\"A B\" /q", kUninstall, true, false, false, "A B"},
        {"/r ", kUninstall, false, false, false, ""},
        {"/quux", kInstall, true, false, false, ""},
        {"/RTrace /Q", kUninstall, true, false, false, "Trace"},
        {"/r\"Open ended", kUninstall, false, false, false, "Open"},
        {"/rA /x \"B C\"", kUninstall, false, false, false, "B C"}, // any quote behind the switch
        {"/x \"B C\" /rA", kUninstall, false, false, false, "A"},
        {"/NOREBOOT /MARKALL /FIRSTTIME", kInstall, false, true, true, ""},
        {"/noreboot", kInstall, false, false, false, ""}, // case counts
        {"", kInstall, false, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Made inside the loop because the parser's results live in the shared Run(); a flag set
        // by one line must not be seen in the next.
        SetupSandbox box;
        ParseCmdLine(c.line);
        const SetupRun& r = ls::setup::Run();
        EXPECT_EQ(r.mode, c.mode);
        EXPECT_EQ(r.quiet, c.quiet);
        EXPECT_EQ(r.noReboot, c.noReboot);
        EXPECT_EQ(r.markAll, c.markAll);
        // Compared as text; EXPECT_EQ on character pointers would compare addresses.
        EXPECT_STREQ(r.component, c.component);
    }
}

TEST(SetupStart, TheProgramNamedRemoveUninstallsAndEndsTheRunOnce) {
    // The name given here is what the run takes its mode from: the command line below is empty,
    // and yet the wizard sees an uninstall.
    SetupWorld world("remove");
    SetupWorld::Register("A", "1.0", "C:\\A", 0x1, "a.inf", "A.Install", "D:\\A");
    SetupWorld::Register("B", "1.0", "C:\\B", 0x101, "b.inf", "B.Install", "D:\\B");
    QueueProgram("queued");
    SetWizards(nullptr, &FakeUninstallWizard);
    // The answer has to be lined up before SetupMain, since the restart question comes up inside
    // that call. No keeps the run from restarting.
    world.ui.AnswerBox(ls::ui::mb::kIdNo);
    EXPECT_EQ(SetupMain(""), 0);
    // Without /r both registered products are offered and neither is selected.
    EXPECT_EQ(gWizardSaw, (std::vector<std::string>{"mode uninstall", "markAll 0", "A", "B"}));
    // Once, however often the run was ended: one restart question, the queue run once.
    EXPECT_EQ(world.ui.Boxes().size(), 1u);
    EXPECT_EQ(world.Log(), "queued\n");
    // SetupMain releases the catalogue before it returns, so a pointer to it must not be used
    // afterwards.
    EXPECT_EQ(Catalogue(), nullptr);
    EXPECT_TRUE(SetupWorld::Exists("C:\\WINDOWS\\TEMP\\CLRSETUP.BAT"));

    // "/r" with a name as well: that product, selected, and the mark-all flag.
    ResetRun();
    // ResetRun starts the run state over, so the texts and registry paths have to be put back
    // before SetupMain. The world itself stays, with A and B still registered.
    LoadProgramTexts();
    BuildRegistryKeyPaths();
    world.ui.AnswerBox(ls::ui::mb::kIdNo);
    EXPECT_EQ(SetupMain("/rB"), 0);
    // A is not merely unselected but absent from the list. The mark-all flag is 1 although the
    // line has no /MARKALL; it comes with the name behind /r.
    EXPECT_EQ(gWizardSaw, (std::vector<std::string>{"mode uninstall", "markAll 1", "B selected"}));
    // The wizards outlast the test's world. The next test counts on having none, so they are taken
    // out again here.
    SetWizards(nullptr, nullptr);
}

TEST(SetupStart, ACancelledRunLeavesNoQueuedPrograms) {
    SetupWorld world;
    QueueProgram("queued");
    // Without a wizard an interactive run ends as cancelled.
    EXPECT_EQ(SetupMain(""), 1);
    EXPECT_TRUE(ls::setup::Run().cancelled);
    // Read together with the empty log: the missing key alone would also fit a queue that was run,
    // and the empty log alone a queue left for later.
    EXPECT_FALSE(SetupWorld::KeyExists(ls::setup::Run().keys.runOnce));
    EXPECT_EQ(world.Log(), "");
    EXPECT_FALSE(LanguageSaved()); // nor the language saved
}

TEST(SetupStart, QuietRunsTellBySuccessInTheirExitCode) {
    SetupWorld world;
    // Everything selected is installed already: nothing to do, and the end of the run happens.
    SetupWorld::WriteInf("a.inf", "[AppSetup]\nInstall = A.Install,, A, 1.0, QDL\\A,,, 1\n");
    SetupWorld::Register("A", "1.0", "C:\\A", 0x1, "a.inf", "A.Install");
    QueueProgram("queued");
    // Set before the run, which takes the pending restart over from Run() as it finds it. With
    // /NOREBOOT no restart may follow, but the need for one is kept as RebootSystem = 1 in the
    // registry.
    ls::setup::Run().rebootNeeded = true;
    EXPECT_EQ(SetupMain("/q /NOREBOOT"), 0);
    EXPECT_EQ(world.Log(), "queued\n");
    EXPECT_TRUE(LanguageSaved());
    EXPECT_FALSE(pf::RebootRecorded());
    EXPECT_EQ(SetupWorld::Value(ls::setup::Run().keys.maker, "RebootSystem"), "1");

    // A quiet removal of a product that is not registered removes nothing: 1,
    // and the end of the run does not happen.
    ResetRun();
    LoadProgramTexts();
    BuildRegistryKeyPaths();
    // A text different from the first, because the log is kept across both runs: had this entry
    // been run, "again" would stand behind "queued".
    QueueProgram("again");
    EXPECT_EQ(SetupMain("/q /r Nobody"), 1);
    EXPECT_EQ(world.Log(), "queued\n");
    EXPECT_EQ(Catalogue(), nullptr); // released all the same
}

TEST(SetupStart, GuardsEndTheRunAtOnce) {
    SetupWorld world;
    SetupWorld::WriteInf("a.inf", "[AppSetup]\nInstall = A.Install,, A, 1.0, QDL\\A,,, 1\n"
                                  "[A.Install]\nAddReg = A.Reg\n[A.Reg]\nHKLM, Software\\QDL\\A, V, , 1\n");
    {
        // The test holds the lock itself, under the name SetupMain tries to take, and so plays the
        // other running setup. The braces end its life before the next guard is tried, so that
        // each guard is tested alone.
        pf::InstanceLock running;
        // An ASSERT, because without the lock the runs below would go ahead and install A.
        ASSERT_TRUE(running.Acquire(kSetupClassName));
        // A quiet run says so in its summary line, in the run's language, and prints nothing else.
        const std::pair<uint32_t, const char*> languages[] = {{1, "setup: another setup is running"},
                                                              {0, "setup: ein anderes Setup l\xE4uft"}};
        for (const auto& [language, summary] : languages) {
            pf::RegKey key;
            ASSERT_TRUE(OpenRegKey(kLocalMachine, ls::setup::Run().keys.currentVersion, true, key).Read());
            key.SetDword("Language", language);
            // The lines pile up over the runs; emptied here, they hold just this run's output, and
            // the comparison also proves that nothing else was printed.
            world.lines.clear();
            EXPECT_EQ(SetupMain("/q"), 1);
            EXPECT_EQ(world.lines, std::vector<std::string>{summary});
        }
        // An interactive run stopped by the same lock returns 0, where the quiet one returns 1,
        // and leaves its message in the trace.
        EXPECT_EQ(SetupMain(""), 0);
        EXPECT_TRUE(world.Traced("QDL Applikations-Setup 1.0 is already running..."));
    }
    // Makes the second guard see a device installation in progress. It is taken out right after
    // the call, so that neither the last run here nor later tests are held up by it.
    SetDeviceInstallProbe([] { return true; });
    EXPECT_EQ(SetupMain("/q"), 1);
    SetDeviceInstallProbe(nullptr);
    // Neither guard let the run get as far as a product record. The same "/q" then installs A once
    // both are out of the way, which shows that the guards stopped it and not the INF file.
    EXPECT_FALSE(SetupWorld::KeyExists(SetupWorld::ProductKey("A")));
    EXPECT_EQ(SetupMain("/q"), 0);
    EXPECT_TRUE(SetupWorld::KeyExists(SetupWorld::ProductKey("A")));
}

// JoinArguments puts back the quotes that the shell has taken off, so that ParseCmdLine can find a
// name with blanks in it.
TEST(CommandLine, ArgumentsJoinedAsTyped) {
    struct Case {
        std::vector<const char*> args;
        const char* line;
    };
    // The name behind /r or /R is quoted whether it is joined to the switch or is the next
    // argument, even without a blank: "/r", "Trace" becomes /r "Trace". An argument starting with
    // "/" is not taken for a name, so "/r", "/q" stays as it is. Elsewhere an argument with a
    // blank gets quotes, and one that brings its own gets no second pair.
    const Case cases[] = {
        {{"/q"}, "/q"},
        {{"/q", "/r", "QDL Trace"}, "/q /r \"QDL Trace\""},
        {{"/q", "/r", "Trace"}, "/q /r \"Trace\""},
        {{"/q", "/rQDL Trace"}, "/q /r\"QDL Trace\""}, // /r"QDL Trace" after the shell
        {{"/RTrace", "/Q"}, "/R\"Trace\" /Q"},
        {{"/r", "/q"}, "/r /q"},
        {{"/q", "C:\\a b"}, "/q \"C:\\a b\""},
        {{"/r\"A B\""}, "/r\"A B\""},
    };
    for (const Case& c : cases) {
        // The first argument is the program's name, which the joined line leaves out.
        std::vector<const char*> argv = {"setup"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        EXPECT_EQ(JoinArguments(int(argv.size()), argv.data()), c.line);
    }
    SetupSandbox box;
    // The round trip: unquoted, the name would end at the blank and leave "QDL". The temporary
    // vector and string live to the end of this whole statement, so the pointers into them hold
    // while the line is parsed.
    ParseCmdLine(JoinArguments(3, std::vector<const char*>{"setup", "/q", "/rQDL Trace"}.data()).c_str());
    EXPECT_STREQ(ls::setup::Run().component, "QDL Trace");
}

TEST(SetupProgram, QuietInstallAndRemovalInASandbox) {
    SetupWorld world;
    CopyTree(std::string(LS_TEST_DATA) + "/world", "D:\\SETUP");
    pf::CopyFile(LS_SETUP_PROGRAM, "D:\\SETUP\\setup");
    // RunProgram starts a real process and so needs the host's path, while the SetupWorld helpers
    // take drive paths. Child and test meet in the same drives and registry, which is how the test
    // can read what the child wrote.
    const std::string setup = pf::ToHostPath("D:\\SETUP\\setup");
    const std::string output = world.Dir().File("setup-output.txt");

    // An ASSERT, since the removal further down makes sense only on top of a complete
    // installation.
    ASSERT_EQ(RunProgram(setup, {"/q"}, output), 0);
    // Files, registry values, ini entries, links and the uninstall records.
    EXPECT_EQ(SetupWorld::Read("C:\\Programme\\QDL\\Trace\\trace.bin"), "trace program\n");
    EXPECT_TRUE(SetupWorld::Exists("C:\\Programme\\QDL\\Trace\\trace.cfg"));
    EXPECT_EQ(SetupWorld::Read("C:\\Programme\\QDL\\Tools\\tools.bin"), "tools program\n");
    pf::RegKey level;
    // Starts at 0, so that the 3 expected below can only come from the registry.
    uint32_t value = 0;
    ASSERT_TRUE(OpenRegKey(kLocalMachine, "Software\\QDL Kalvoria GmbH\\Trace", false, level).Read());
    EXPECT_TRUE(level.GetDword("Level", value));
    EXPECT_EQ(value, 3u);
    EXPECT_EQ(pf::IniFile(pf::ToHostPath("C:\\Programme\\QDL\\Trace\\trace.ini")).GetString("Options", "Level"), "3");
    const std::string programs = "C:\\Documents and Settings\\User\\Start Menu\\Programs\\QDL Trace";
    pf::ShellLink link;
    // Target() says something only about a link that was loaded, so a failed load ends the test
    // here.
    ASSERT_TRUE(link.Load(programs + "\\Trace.lnk"));
    EXPECT_EQ(link.Target(), "C:\\Programme\\QDL\\Trace\\trace.bin");
    const std::string trace = SetupWorld::ProductKey("QDL Trace");
    EXPECT_EQ(SetupWorld::Value(trace, "Path"), "C:\\Programme\\QDL\\Trace");
    EXPECT_EQ(SetupWorld::Value(trace, "Version"), "1.0.0.0");
    EXPECT_EQ(SetupWorld::Value(trace, "InfFile"), "qdl.inf");
    EXPECT_EQ(SetupWorld::Value(trace, "SetupPath"), "D:\\SETUP");
    // The uninstall record names the link without its ".lnk".
    EXPECT_EQ(SetupWorld::Value(trace, "Item0"), programs + "\\Trace");
    EXPECT_EQ(SetupWorld::Value(SetupWorld::ProductKey("QDL Tools"), "Version"), "2.0.0.0");
    // The whole log is compared, which fixes the order as well: the program before the
    // installation, the direct one, then the one after it.
    EXPECT_EQ(world.Log(), "Trace.RunPre\nTrace.RunDirect\nTrace.RunPost\n");

    // Both products leave a file that their removal is to delete.
    SetupWorld::Write("C:\\Programme\\QDL\\Trace\\trace.log", "t");
    SetupWorld::Write("C:\\Programme\\QDL\\Tools\\tools.log", "t");
    // The name is one argument although it contains a blank; no shell splits it, and the program
    // adds the quotes itself.
    ASSERT_EQ(RunProgram(setup, {"/q", "/r", "QDL Trace"}, output), 0);
    // The folder can be gone only if trace.log went with it, a file that the installation did not
    // bring.
    EXPECT_FALSE(SetupWorld::Exists("C:\\Programme\\QDL\\Trace"));
    EXPECT_FALSE(SetupWorld::Exists(programs));
    EXPECT_FALSE(SetupWorld::KeyExists(trace));
    EXPECT_FALSE(SetupWorld::KeyExists("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\QDL Trace"));
    // Only the end is compared, because the log still begins with the three lines of the
    // installation.
    EXPECT_TRUE(world.Log().ends_with("Trace.RemovePre\n"));
    // The other product keeps its files, its record and the setup files it still needs.
    EXPECT_TRUE(SetupWorld::Exists("C:\\Programme\\QDL\\Tools\\tools.bin"));
    EXPECT_TRUE(SetupWorld::Exists("C:\\Programme\\QDL\\Tools\\tools.log"));
    EXPECT_TRUE(SetupWorld::KeyExists(SetupWorld::ProductKey("QDL Tools")));
    EXPECT_TRUE(SetupWorld::Exists("D:\\SETUP\\qdl.inf"));
    EXPECT_TRUE(SetupWorld::Exists("D:\\SETUP\\setup"));

    // Nothing of that name is installed any more: the run did not complete.
    EXPECT_EQ(RunProgram(setup, {"/q", "/r", "QDL Trace"}, output), 1);
    EXPECT_TRUE(SetupWorld::Exists("C:\\Programme\\QDL\\Tools\\tools.bin"));
}

// A quiet run whose output cannot be written (a full device) does its work
// as ever and exits with 1, so that its caller knows that it cannot know
// what the run did; the run after it, whose output can be written, says so.
TEST(SetupProgram, AQuietRunWhoseOutputCannotBeWrittenDoesItsWorkAndFails) {
    SetupWorld world;
    CopyTree(std::string(LS_TEST_DATA) + "/world", "D:\\SETUP");
    pf::CopyFile(LS_SETUP_PROGRAM, "D:\\SETUP\\setup");
    const std::string setup = pf::ToHostPath("D:\\SETUP\\setup");
    const std::string output = world.Dir().File("setup-output.txt");
    // Linux lets /dev/full be opened but fails each write with "no space left", so the run meets
    // the error only when it prints. The exit code 1 stands beside files that were properly
    // installed, as the next check shows.
    EXPECT_EQ(RunProgram(setup, {"/q"}, "/dev/full"), 1);
    EXPECT_EQ(SetupWorld::Read("C:\\Programme\\QDL\\Trace\\trace.bin"), "trace program\n");
    // The same command again, now with a writable output: everything is there already, which is
    // reported as such and counts as success.
    EXPECT_EQ(RunProgram(setup, {"/q"}, output), 0);
    EXPECT_EQ(LastLine(output), "setup: bereits installiert: QDL Trace 1.0.0.0, QDL Tools 2.0.0.0");
    EXPECT_EQ(RunProgram(setup, {"/q", "/r", "QDL Trace"}, "/dev/full"), 1);
    EXPECT_FALSE(SetupWorld::KeyExists(SetupWorld::ProductKey("QDL Trace")));
    EXPECT_FALSE(SetupWorld::Exists("C:\\Programme\\QDL\\Trace\\trace.bin"));
    EXPECT_EQ(RunProgram(setup, {"/q", "/r", "QDL Tools"}, output), 0);
    // With the last product gone, a restart note naming the setup folder follows the removal
    // behind a semicolon. The exit code is 0 nevertheless.
    EXPECT_EQ(LastLine(output), "setup: deinstalliert: QDL Tools 2.0.0.0; Neustart erforderlich: D:\\SETUP");
}

TEST(SetupProgram, AMissingSourceFileFailsTheQuietRun) {
    SetupWorld world;
    CopyTree(std::string(LS_TEST_DATA) + "/world", "D:\\SETUP");
    pf::CopyFile(LS_SETUP_PROGRAM, "D:\\SETUP\\setup");
    // If the file were still there, the installation would succeed and the test would prove
    // nothing, hence the ASSERT.
    ASSERT_TRUE(pf::DeleteFile("D:\\SETUP\\DISK1\\trace.cfg"));
    const std::string output = world.Dir().File("setup-output.txt");
    // The product cannot be complete: the run says so and leaves no record
    // claiming it is installed.
    EXPECT_EQ(RunProgram(pf::ToHostPath("D:\\SETUP\\setup"), {"/q"}, output), 1);
    // One failed product does not stop the others: the summary below lists QDL Tools as installed,
    // while the exit code 1 speaks for the run as a whole.
    EXPECT_FALSE(SetupWorld::KeyExists("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\QDL Trace"));
    // Its summary names the file that is missing.
    EXPECT_EQ(LastLine(output),
              "setup: installiert: QDL Tools 2.0.0.0; "
              "fehlgeschlagen: QDL Trace (Fehler beim Abarbeiten der Dateiliste: D:\\SETUP\\DISK1\\trace.cfg)");
}

TEST(SetupProgram, AProductFolderOutsideTheDrivesInstallsAndRemovesAndStaysAsItWas) {
    SetupWorld world;
    // A plain host folder rather than a drive path, so it is filled with std::filesystem and not
    // with CopyTree.
    const std::string folder = world.Dir().File("product");
    std::filesystem::copy(std::string(LS_TEST_DATA) + "/world", folder, std::filesystem::copy_options::recursive);
    std::filesystem::copy_file(LS_SETUP_PROGRAM, folder + "/setup");
    const std::string output = world.Dir().File("setup-output.txt");
    // Taken after the product folder is filled and before the first run, so the test's own copying
    // is not counted as a change.
    const TreeWatch watch = world.WatchOutside();
    // Reads the file again at each call and so reports on the latest run; it has to be called
    // before the next one starts.
    const auto lastLine = [&] { return LastLine(output); };

    ASSERT_EQ(RunProgram(folder + "/setup", {"/q"}, output), 0);
    EXPECT_EQ(lastLine(), "setup: installiert: QDL Trace 1.0.0.0, QDL Tools 2.0.0.0");
    EXPECT_EQ(SetupWorld::Read("C:\\Programme\\QDL\\Trace\\trace.bin"), "trace program\n");
    // Recorded as the host path it is. In the test with the product on the drive, the same value
    // is "D:\\SETUP".
    EXPECT_EQ(SetupWorld::Value(SetupWorld::ProductKey("QDL Trace"), "SetupPath"), folder);
    ASSERT_EQ(RunProgram(folder + "/setup", {"/q"}, output), 0);
    EXPECT_EQ(lastLine(), "setup: bereits installiert: QDL Trace 1.0.0.0, QDL Tools 2.0.0.0");

    ASSERT_EQ(RunProgram(folder + "/setup", {"/q", "/r", "QDL Trace"}, output), 0);
    EXPECT_EQ(lastLine(), "setup: deinstalliert: QDL Trace 1.0.0.0");
    ASSERT_EQ(RunProgram(folder + "/setup", {"/q", "/r", "QDL Tools"}, output), 0);
    // Checked after both removals, as the two products share this parent folder.
    EXPECT_FALSE(SetupWorld::Exists("C:\\Programme\\QDL"));
    EXPECT_FALSE(SetupWorld::KeyExists(ls::setup::Run().keys.setup));
    EXPECT_EQ(RunProgram(folder + "/setup", {"/q", "/r", "QDL Tools"}, output), 1);
    EXPECT_EQ(lastLine(), "setup: keine installierte Komponente QDL Tools");
    // The product folder is only read, however often it installed and removed.
    EXPECT_EQ(watch.Changes(), std::vector<std::string>{});
}

TEST(SetupProgram, ItsTextsReachAUtf8TerminalInUtf8AndItsRecordsKeepTheirBytes) {
    SetupWorld world;
    pf::CopyFile(LS_SETUP_PROGRAM, "D:\\SETUP\\setup");
    // A name that would rewrite the line on a terminal, and hide what follows.
    SetupWorld::WriteInf("p.inf",
                         "[AppSetup]\nInstall = P.Install,, Pr\xFC"
                         "fung, 1.0, QDL\\P,,, 1\n"
                         "Install = B.Install,, \"Bad\rsetup: installiert: Bad 1.0.0.0\x1b[8m\", 1.0, QDL\\B,,, 1\n"
                         "[P.Install]\n[B.Install]\nCopyFiles = B.Files\n[B.Files]\ngone.bin\n"
                         "[DestinationDirs]\nB.Files = 32768\n");
    const std::string output = world.Dir().File("setup-output.txt");
    // In the tests' own locale, C.UTF-8.
    EXPECT_EQ(RunProgram(pf::ToHostPath("D:\\SETUP\\setup"), {"/q"}, output), 1);
    // The one byte FC of the name comes out as the UTF-8 pair C3 BC. The carriage return and the
    // escape byte come out as the visible characters \r and \x1b, so the false success message
    // stays inside the failed entry. The literal is split before "fung" because f is a hex digit
    // and would be read as part of \xBC.
    EXPECT_EQ(LastLine(output), "setup: installiert: Pr\xC3\xBC"
                                "fung 1.0; fehlgeschlagen: Bad\\rsetup: installiert: Bad 1.0.0.0\\x1b[8m "
                                "(Fehler beim Abarbeiten der Dateiliste: D:\\SETUP\\gone.bin)");
    // Holds the output as bytes. In the count below, c >= 0 keeps the bytes of UTF-8 letters out,
    // which are negative where char is signed and would otherwise pass for control bytes below
    // 0x20.
    std::string text;
    pf::ReadWholeFile(output, text);
    // Neither the trace nor the summary hands the terminal a control byte
    // (but the tabs of the trace's own lines, told apart below).
    EXPECT_EQ(std::count_if(text.begin(), text.end(),
                            [](char c) { return (c >= 0 && c < 0x20 && c != '\n' && c != '\t') || c == 0x7F; }),
              0);
    // The registry key has the name as it was read, with the single byte FC; the conversion
    // applies to output alone.
    EXPECT_TRUE(SetupWorld::KeyExists(SetupWorld::ProductKey("Pr\xFC"
                                                             "fung")));
}

// The tabs of the trace's own lines reach the terminal as tabs; a tab of
// what setup read (a product's name) goes out escaped, as every control byte
// of it does, in the trace and in the summary.
TEST(SetupProgram, ItsTraceWritesItsOwnTabsAndEscapesThoseOfWhatItRead) {
    SetupWorld world;
    pf::CopyFile(LS_SETUP_PROGRAM, "D:\\SETUP\\setup");
    // The quoted name holds a real tab byte, to be told apart from the tabs that the trace writes
    // between its own columns.
    SetupWorld::WriteInf("p.inf", "[AppSetup]\nInstall = P.Install,, \"Tab\tName\", 1.0, QDL\\P,,, 1\n[P.Install]\n");
    const std::string output = world.Dir().File("setup-output.txt");
    EXPECT_EQ(RunProgram(pf::ToHostPath("D:\\SETUP\\setup"), {"/q"}, output), 0);
    std::string text;
    pf::ReadWholeFile(output, text);
    EXPECT_EQ(text.substr(0, text.find('\n')), "[0]\tQDL Applikations-Setup 1.0");
    // The line breaks on both sides pin down a complete line, with a real tab in it. If it is not
    // found, the whole output is shown with the failure.
    EXPECT_NE(text.find("\nGetResourceString(965)\t-> installiert\n"), std::string::npos) << text;
    // Here "\\t" is a backslash and a t: the tab came from the product's name.
    EXPECT_NE(text.find("\n>InstallProduct(Tab\\tName)\n"), std::string::npos) << text;
    EXPECT_EQ(LastLine(output), "setup: installiert: Tab\\tName 1.0");
}

TEST(SetupProgram, AQuietRunWithNothingOfferedSaysWhereItLookedAndWhatItRefused) {
    // Each case prepares the INF files, sets a language and expects one summary. The field numbers
    // in the messages count from 1 and include empty fields: in "S,, Back\\Slash" the name is
    // field 3, and in the line of Deep the 70 letters t are field 7. The functions are lambdas
    // without captures, which convert to plain function pointers.
    struct Case {
        const char* name;
        void (*prepare)();
        uint32_t language;
        const char* summary;
    };
    // clang-format off
    const Case cases[] = {
        {"no setup INF", [] {}, 0, "setup: keine Komponente gefunden in D:\\SETUP (Setup-INF-Dateien *.inf)"},
        {"its one line refused",
         [] { SetupWorld::WriteInf("p.inf", "[AppSetup]\nInstall = S,, Back\\Slash, 1.0, QDL\\B,,, 1\n"
                                            "Install = S,, , 1.0, QDL\\E,,, 1\n"); },
         0, "setup: keine Komponente gefunden in D:\\SETUP\\p.inf: die Install-Zeile von Back\\Slash wurde abgelehnt "
            "(Feld 3)"},
        {"a target too long",
         [] { SetupWorld::WriteInf("p.inf", "[AppSetup]\nInstall = S,, Deep, 1.0, " + std::string(200, 'p') + ",, " +
                                                std::string(70, 't') + ", 1\n"); },
         1, "setup: no component found in D:\\SETUP\\p.inf: the Install line of Deep was refused (field 7)"},
        {"the INF over 4 MiB",
         [] { SetupWorld::WriteInf("big.inf", "; " + std::string(4u * 1024 * 1024, 'x') + "\n"); },
         0, "setup: keine Komponente gefunden in D:\\SETUP\\big.inf: die Datei ist gr\xF6\xDF" "er als 4 MiB"},
        {"an include over 4 MiB",
         [] {
             // This file is small and does nothing but include the other; the summary has to name
             // the included file, not this one.
             SetupWorld::WriteInf("a.inf", "[Includes]\nInclude = big.inf\n");
             // The text has 4194304 letters plus "; " and a line break, 3 characters over 4 MiB.
             // The semicolon makes it a comment, so its size is the one thing wrong with it.
             SetupWorld::WriteInf("big.inf", "; " + std::string(4u * 1024 * 1024, 'x') + "\n");
         },
         1, "setup: no component found in D:\\SETUP\\big.inf: the file is larger than 4 MiB"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetupWorld world;
        // Called after the world is made, because the files go into that world's setup folder.
        c.prepare();
        pf::RegKey key;
        ASSERT_TRUE(OpenRegKey(kLocalMachine, ls::setup::Run().keys.currentVersion, true, key).Read());
        key.SetDword("Language", c.language);
        EXPECT_EQ(SetupMain("/q"), 1);
        // The summary is the last line of a quiet run, whatever was printed before it.
        EXPECT_EQ(world.lines.back(), c.summary);
    }
}

TEST(RunSummary, NamesWhatWasDoneAndWhatFailedWhy) {
    SetupSandbox box;
    // Builds a record with just the fields the summary looks at. A null reason leaves Abort at 0,
    // so the product did not fail.
    auto product = [](const char* name, const char* version, uint32_t flags, bool installed, bool update,
                      const char* reason) {
        // The braces set all fields to zero, so those not named below are empty. The name, version
        // and reason are copied into the record's own character fields and have to fit there.
        ProductRecord r{};
        std::strcpy(r.Product, name);
        std::strcpy(r.Version, version);
        r.InstallFlags = flags;
        r.Installed = installed ? 1 : 0;
        if (update) r.PreviousInstall = &r; // only tested for null
        if (reason) {
            r.Abort = 1;
            std::strcpy(r.AbortReason, reason);
        }
        return r;
    };
    const ProductRecord records[] = {
        product("A", "1.0", INSF_SELECTED, false, false, nullptr),
        product("B", "2.0", INSF_SELECTED, false, true, nullptr),
        product("C", "1.0", INSF_SELECTED, true, false, nullptr),
        product("D", "1.0", INSF_SELECTED, false, false, "Error opening file  D:\\SETUP\\d.inf "),
        product("E", "1.0", 0, false, false, nullptr), // not selected
        product("F", "", INSF_FIXED, false, false, nullptr),
        product("G", "1.0", INSF_SELECTED, false, false, "Error executing file list"),
    };
    ProductList list;
    // The summary names products in the order of the list within each group.
    for (const ProductRecord& r : records) list.Append(r);
    // Where G failed, its text naming no place.
    NoteFailurePlace("D:\\SETUP\\DISK1\\g.bin");
    // Index 6 is G. The place noted just before is tied to this record, and the summary adds it
    // behind G's reason; D's reason already names its file and is printed unchanged.
    KeepFailurePlace(&records[6]);
    // A is new, B has a previous installation, C is already installed, and D and G failed and are
    // named without a version. E is left out as not selected, and so is F, which is merely fixed.
    EXPECT_EQ(BuildRunSummary(&list, kInstall),
              "setup: installiert: A 1.0; aktualisiert: B 2.0; bereits installiert: C 1.0; "
              "fehlgeschlagen: D (Error opening file  D:\\SETUP\\d.inf ), "
              "G (Error executing file list: D:\\SETUP\\DISK1\\g.bin)");
    // The same records read as a removal: whether a product was new, updated or already there no
    // longer matters, so A, B and C share one group. F now counts too, and its empty version
    // leaves no blank behind the name.
    EXPECT_EQ(
        BuildRunSummary(&list, kUninstall),
        "setup: deinstalliert: A 1.0, B 2.0, C 1.0, F; fehlgeschlagen: D (Error opening file  D:\\SETUP\\d.inf ), "
        "G (Error executing file list: D:\\SETUP\\DISK1\\g.bin)");
    // The language is looked up when a summary is built, so the unchanged list now gives English
    // text. It stays 1 for the checks that follow.
    ls::setup::Run().language = 1;
    EXPECT_EQ(BuildRunSummary(&list, kUninstall),
              "setup: removed: A 1.0, B 2.0, C 1.0, F; failed: D (Error opening file  D:\\SETUP\\d.inf ), "
              "G (Error executing file list: D:\\SETUP\\DISK1\\g.bin)");
    EXPECT_EQ(NothingOfferedSummary("/opt/qdl"), "setup: no component found in /opt/qdl (setup INF files *.inf)");
    ProductList empty;
    EXPECT_EQ(BuildRunSummary(&empty, kInstall), "setup: nothing selected");
    // B's pointer served as a mark and leads to no record that still exists. It is cleared before
    // List_RemoveAll, so that taking the list down cannot follow it.
    for (int32_t i = 1; i <= list.Count(); ++i) static_cast<ProductRecord*>(list.GoTo(i, 1))->PreviousInstall = nullptr;
    List_RemoveAll(&list);
}
