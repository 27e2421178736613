// Reads that fail in an install and a removal: of the registry's store, the
// record, the link list, the pending-operations list, the INFs and the
// folders. A read that fails is never "nothing there": the run is whole or
// fails naming the place, nothing that was there is lost, and the next run
// finishes.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "File.h"
#include "OtherUser.h"
#include "PendingOperations.h"
#include "ProductP.h"
#include "QuietRuns.h"
#include "ReadBack.h"
#include "SetupWorld.h"

using namespace ls::setup;
using namespace product_p;
namespace pf = ls::platform;

namespace {

constexpr const char* kProductKey = "Software\\QDL Kalvoria GmbH\\P";
constexpr const char* kRecord = "Software\\QDL Kalvoria GmbH\\Setup\\CurrentVersion\\Uninstall\\P";
constexpr const char* kIni = "C:\\QDL\\Conf\\P.ini";
constexpr const char* kWaiting = "C:\\Temp\\old.txt"; // what an earlier run left for the next start

// Counts the reads of file contents and folder entries the installer
// makes, and makes the one numbered `at` (from 1) fail with EIO, once.
int gReads = 0, gFailAt = 0;
int CountedRead(int) { return ++gReads == gFailAt ? EIO : 0; }

// The read fault while it lives; `at` 0 fails none and only counts.
class ReadFault {
public:
    explicit ReadFault(int at) {
        gReads = 0;
        gFailAt = at;
        pf::SetReadFaultHook(&CountedRead);
    }
    ~ReadFault() { pf::SetReadFaultHook(nullptr); }
    ReadFault(const ReadFault&) = delete;
    ReadFault& operator=(const ReadFault&) = delete;
    int Reads() const { return gReads; }
};

// A deletion that an earlier run left for the next start, of a file there.
void LeaveWaiting() {
    SetupWorld::Write(kWaiting, "old");
    ASSERT_TRUE(pf::ScheduleDelete(kWaiting));
}

// P with what was there before it: a value of its key and an ini entry that
// are not its own, and a deletion waiting for the next start.
void Prepare() {
    WriteProduct();
    WriteSetupFiles("1=P.inf\n");
    ASSERT_TRUE(SetRegString(kLocalMachine, kProductKey, "Other", "kept"));
    SetupWorld::Write(kIni, "[Other]\nKeep=1\n");
    LeaveWaiting();
}

// What was there before a run is there after it, whatever the run came to.
void ExpectKept() {
    EXPECT_EQ(SetupWorld::Value(kProductKey, "Other"), "kept");
    EXPECT_NE(SetupWorld::Read(kIni).find("[Other]\nKeep=1\n"), std::string::npos) << SetupWorld::Read(kIni);
}

// The summary's note that the pending-operations list could not be read,
// up to its reason.
std::string PendingNote() { return "; Fehler beim Lesen der Datei " + pf::PendingOperationsPath() + ": 0x"; }

// The deletion that waited: carried out, or still waiting in the list,
// which the summary then says could not be read. The summary without that note.
std::string ExpectWaitingDoneOrSaid(std::string summary) {
    const size_t note = summary.find(PendingNote());
    size_t listed = 0;
    for (const pf::PendingOperation& op : ls::test::PendingList()) listed += op.from == kWaiting;
    EXPECT_EQ(listed, SetupWorld::Exists(kWaiting) ? 1u : 0u);
    if (listed) {
        EXPECT_NE(note, std::string::npos) << summary;
    }
    if (note != std::string::npos) summary.erase(note, summary.find("; ", note + 1) - note);
    return summary;
}

// P installed as the summary says: everything the record names there, the
// link unless the summary names what could not be done for it.
void ExpectInstalled(const std::string& summary) {
    EXPECT_EQ(summary.rfind("setup: installiert: P 1.0", 0), 0u) << summary;
    EXPECT_EQ(SetupWorld::Read("C:\\QDL\\P\\P.bin"), "P");
    EXPECT_EQ(SetupWorld::Value(kProductKey, "Level"), "<none>"); // a number, not a text
    EXPECT_EQ(SetupWorld::Value(Record(), "Version"), "1.0");
    EXPECT_EQ(SetupWorld::Value(Record(), "Path"), "C:\\QDL\\P");
    EXPECT_EQ(SetupWorld::Value(Record(), "SetupPath"), "D:\\SETUP");
    EXPECT_EQ(SetupWorld::Value(kEntry, "UninstallString"), "D:\\SETUP\\setup /RP");
    EXPECT_NE(SetupWorld::Read(kIni).find("[P]\nLevel=3\n"), std::string::npos) << SetupWorld::Read(kIni);
    if (summary == "setup: installiert: P 1.0") {
        ExpectWhole("P");
        EXPECT_TRUE(SetupWorld::Exists(kLink));
    } else {
        // A link the record names is there; one not made is named by the summary.
        const std::string item = SetupWorld::Value(Record(), "Item0");
        if (item != "<none>") {
            EXPECT_TRUE(SetupWorld::Exists(item + ".lnk")) << item;
        }
    }
    pf::RegKey key;
    uint32_t level = 0;
    EXPECT_TRUE(OpenRegKey(kLocalMachine, kProductKey, false, key).Read() && key.GetDword("Level", level) &&
                level == 3);
}

// Nothing of P is left but what was there before it.
void ExpectRemoved() {
    EXPECT_FALSE(SetupWorld::KeyExists(Record()));
    EXPECT_FALSE(SetupWorld::KeyExists(kEntry));
    EXPECT_FALSE(SetupWorld::KeyExists(kProductKey)); // its uninstall section deletes the key
    EXPECT_FALSE(SetupWorld::Exists("C:\\QDL\\P"));
    EXPECT_FALSE(SetupWorld::Exists(kLinkFolder));
    EXPECT_EQ(SetupWorld::Read(kIni).find("Level"), std::string::npos);
    EXPECT_NE(SetupWorld::Read(kIni).find("Keep=1"), std::string::npos);
}

// The number of reads a run makes without a fault, from a world made by `make`.
int ReadsOf(void (*make)(), const char* commandLine) {
    SetupWorld world;
    make();
    const ReadFault count(0);
    EXPECT_EQ(Quiet(commandLine), 0) << Summary(world);
    return count.Reads();
}

// A quiet run with the read `at` failing.
int QuietWithFault(int at, const char* commandLine) {
    const ReadFault fault(at);
    return Quiet(commandLine);
}

void Installed() {
    Prepare();
    ASSERT_EQ(Quiet("/q"), 0);
    LeaveWaiting();
}

} // namespace

// An install with each read it makes failing in turn (EIO, once): of the
// pending-operations list, the INFs, the setup folder, the store's keys and
// values, the record. An install that says "installiert" is whole (and its
// removal leaves nothing); one that fails leaves no record; what was there
// before (another value of the product's key, another ini entry) is there
// after it either way, and the next install finishes. The deletion an
// earlier run left waits on while its list cannot be read, and the summary
// says so.
TEST(ReadFault, EachReadOfAnInstallFailingInTurnLosesNothing) {
    const int reads = ReadsOf(&Prepare, "/q");
    ASSERT_GT(reads, 10);
    for (int k = 1; k <= reads; ++k) {
        SCOPED_TRACE("read " + std::to_string(k));
        SetupWorld world;
        Prepare();
        const int code = QuietWithFault(k, "/q");
        const std::string summary = ExpectWaitingDoneOrSaid(Summary(world));
        ExpectKept();
        if (code != 0) {
            EXPECT_EQ(summary.find("installiert"), std::string::npos) << summary;
            EXPECT_EQ(SetupWorld::Value(Record(), "Version"), "<none>");
            ASSERT_EQ(Quiet("/q"), 0) << Summary(world);
            ExpectKept();
        }
        ExpectInstalled(ExpectWaitingDoneOrSaid(Summary(world)));
        EXPECT_EQ(Quiet("/q /rP"), 0) << Summary(world);
        ExpectRemoved();
    }
}

// A removal with each read it makes failing in turn: of the record and its
// list of links, the store's keys and values of its uninstall section, the
// INF, the folders it empties, the pending-operations list. A removal that
// says "deinstalliert" leaves nothing of P; one that fails keeps the record
// and the entry whole, and the next removal finishes.
TEST(ReadFault, EachReadOfARemovalFailingInTurnKeepsTheRecordOrLeavesNothing) {
    const int reads = ReadsOf(&Installed, "/q /rP");
    ASSERT_GT(reads, 10);
    for (int k = 1; k <= reads; ++k) {
        SCOPED_TRACE("read " + std::to_string(k));
        SetupWorld world;
        Installed();
        const int code = QuietWithFault(k, "/q /rP");
        const std::string summary = ExpectWaitingDoneOrSaid(Summary(world));
        if (code == 0) {
            EXPECT_EQ(summary.rfind("setup: deinstalliert: P 1.0", 0), 0u) << summary;
            ExpectRemoved();
            continue;
        }
        // The record and the entry as they were, for the next removal.
        EXPECT_EQ(summary.find("deinstalliert"), std::string::npos) << summary;
        ExpectWhole("P");
        EXPECT_EQ(Quiet("/q /rP"), 0) << Summary(world);
        ExpectRemoved();
    }
}

// A file of the store or the pending-operations list that another user made
// (0600, so that the user who runs setup may not read it), as a new user
// meets it: an install that would write into the product's key fails
// naming the section; a removal whose record cannot be read fails naming
// the record's key and keeps the product as it is; a run whose pending list
// cannot be read says so and leaves the list. Nothing of the file is lost
// or written over, and a run once the file may be read finishes.
TEST(ReadFault, AFileOfAnotherUserIsNeitherLostNorWrittenOver) {
    if (!ls::test::CanActAsOtherUser()) GTEST_SKIP() << "only root may act as other users";
    const std::string registry = "Fehler beim \xDC"
                                 "bertragen in die Registry: ";
    struct Case {
        const char* name;
        bool installed;   // before the run
        const char* run;  // its command line
        std::string file; // a drive path, a key (its values), or "" for the pending list
        std::string summary;
    };
    const Case cases[] = {
        {"the values of the product's key", false, "/q", kProductKey,
         "setup: fehlgeschlagen: P (" + registry + "P.Install)"},
        {"the record", true, "/q /rP", kRecord,
         "setup: fehlgeschlagen: P (" + registry + "HKEY_LOCAL_MACHINE\\" + kRecord + ")"},
        {"the pending list", false, "/q", "",
         "setup: installiert: P 1.0; Fehler beim Lesen der Datei @: 0x00000005(5) - Access is denied."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetupWorld world;
        Prepare();
        if (c.installed) {
            ASSERT_EQ(Quiet("/q"), 0) << Summary(world);
            LeaveWaiting();
        }
        const std::string file = c.file.empty() ? pf::PendingOperationsPath() : Folder(world, c.file) + "/.values";
        std::string before;
        ASSERT_TRUE(pf::ReadWholeFile(file, before)) << file;
        const int code = QuietAsUser(world, c.run, [&] {
            ASSERT_EQ(::chown(file.c_str(), ls::test::UnusedUserId(1), gid_t(ls::test::UnusedUserId(1))), 0);
            ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
        });
        std::string summary = c.summary;
        if (summary.find('@') != std::string::npos) summary.replace(summary.find('@'), 1, file);
        EXPECT_EQ(code, summary.find("fehlgeschlagen") == std::string::npos ? 0 : 1);
        EXPECT_EQ(Summary(world), summary);
        std::string after;
        ASSERT_TRUE(pf::ReadWholeFile(file, after));
        EXPECT_EQ(after, before);
        ExpectKept();
        if (c.installed) {
            ExpectWhole("P");
            EXPECT_TRUE(SetupWorld::Exists(kLink));
            EXPECT_EQ(Quiet("/q /rP"), 0) << Summary(world);
            ExpectRemoved();
        } else if (code != 0) {
            EXPECT_EQ(Quiet("/q"), 0) << Summary(world);
            ExpectInstalled(ExpectWaitingDoneOrSaid(Summary(world)));
        } else {
            ExpectInstalled(ExpectWaitingDoneOrSaid(Summary(world)));
            EXPECT_EQ(Quiet("/q"), 0);
            EXPECT_EQ(Summary(world), "setup: bereits installiert: P 1.0");
            EXPECT_FALSE(SetupWorld::Exists(kWaiting));
        }
    }
}

namespace {

// Fails every read of one file (a path of this machine) with the errno
// while it lives: the read fault's hook, told the descriptor it reads.
std::string gFailingFile;
int gFailingErrno = 0;
int FailFileRead(int fd) {
    char link[64], path[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(link, path, sizeof path - 1);
    return n > 0 && std::string(path, size_t(n)) == gFailingFile ? gFailingErrno : 0;
}

class FileReadFails {
public:
    FileReadFails(const std::string& drivePath, int error) {
        gFailingFile = std::filesystem::canonical(pf::ToHostPath(drivePath)).string();
        gFailingErrno = error;
        pf::SetReadFaultHook(&FailFileRead);
    }
    ~FileReadFails() { pf::SetReadFaultHook(nullptr); }
    FileReadFails(const FileReadFails&) = delete;
    FileReadFails& operator=(const FileReadFails&) = delete;
};

// Product `name` of version `version` in D:\SETUP, whose INF includes
// Common.inf (an Include line) and names Inc.inf as its include INF, which
// lists the file an update keeps; setup.ini lists the files and starts a
// program.
void WriteIncluding(const std::string& name, const char* version = "1.0") {
    const char* n = name.c_str();
    SetupWorld::Write("D:\\SETUP\\DISK1\\" + name + ".bin", n);
    std::string inf =
        "[Includes]\nInclude = Common.inf\n[AppSetup]\nInstall = @.Install,, @, " + std::string(version) +
        ", QDL\\@, DISK1,, 1, Inc.inf\n"
        "[@.Install]\nCopyFiles = @.Files\nAddReg = @.Reg\nUninstall = @.Remove\n"
        "[@.Remove]\nDelFiles = @.Files\nDelReg = @.Unreg\n[@.Files]\n@.bin\n"
        "[@.Reg]\nHKLM, Software\\QDL Kalvoria GmbH\\Setup\\CurrentVersion\\Uninstall\\@, SetupPath, , %1%\n"
        "[@.Unreg]\nHKLM, Software\\QDL Kalvoria GmbH\\Setup\\CurrentVersion\\Uninstall\\@, SetupPath\n"
        "[DestinationDirs]\n@.Files = 32768\n";
    for (size_t at; (at = inf.find('@')) != std::string::npos;) inf.replace(at, 1, name);
    SetupWorld::WriteInf(name + ".inf", inf);
    SetupWorld::WriteInf("Common.inf", "[Strings]\nMaker = QDL\n");
    SetupWorld::WriteInf("Inc.inf", "[KeepUpFiles]\n1=" + name + ".cfg\n");
    SetupWorld::Write("D:\\SETUP\\setup", "the setup program");
    SetupWorld::Write("D:\\SETUP\\setup.ini", "[Files]\n1=" + name +
                                                  ".inf\n2=Common.inf\n3=Inc.inf\n"
                                                  "[Products]\nAlt = QDL\nP = QDL\n");
}

} // namespace

// Each file setup reads that is there and cannot be read (another user's,
// 0600, or the disk's error), as a user meets it: its own setup.ini (the
// start programs, the aliases of the products), the product's INF, an
// include of it, its include INF (which also lists what an update keeps).
// None is taken for "nothing there": the step that needs it fails naming
// the file and the system's reason, nothing is installed or removed over
// it (a product installed under an alias gets no second record), and once
// the file can be read the run finishes.
TEST(ReadFault, AFileOfSetupThatCannotBeReadIsNamedNotTakenForNone) {
    struct Case {
        const char* name;
        const char* before; // "" nothing, "P" or "Alt" installed, "update" P 1.0 installed and 2.0 offered
        const char* run;
        const char* file; // the file that cannot be read
        std::string summary;
    };
    const std::string read = "Fehler beim Lesen der Datei ";
    const Case cases[] = {
        {"setup.ini at an install", "", "/q", "D:\\SETUP\\setup.ini",
         "setup: fehlgeschlagen: P (" + read + "D:\\SETUP\\setup.ini: @)"},
        {"setup.ini with the alias of a product installed", "Alt", "/q", "D:\\SETUP\\setup.ini",
         "setup: bereits installiert: Alt 1.0; fehlgeschlagen: P (" + read + "D:\\SETUP\\setup.ini: @)"},
        {"setup.ini at a removal", "P", "/q /rP", "D:\\SETUP\\setup.ini",
         "setup: fehlgeschlagen: P (" + read + "D:\\SETUP\\setup.ini: @)"},
        {"the INF at an install", "", "/q", "D:\\SETUP\\P.inf", "setup: " + read + "D:\\SETUP\\P.inf: @"},
        {"the INF at a removal", "P", "/q /rP", "D:\\SETUP\\P.inf",
         "setup: fehlgeschlagen: P (" + read + "D:\\SETUP\\P.inf: @)"},
        {"an include of the INF", "", "/q", "D:\\SETUP\\Common.inf",
         "setup: fehlgeschlagen: P (" + read + "D:\\SETUP\\Common.inf: @)"},
        {"the include INF at an install", "", "/q", "D:\\SETUP\\Inc.inf",
         "setup: fehlgeschlagen: P (" + read + "D:\\SETUP\\Inc.inf: @)"},
        {"the include INF at a removal", "P", "/q /rP", "D:\\SETUP\\Inc.inf",
         "setup: fehlgeschlagen: P (" + read + "D:\\SETUP\\Inc.inf: @)"},
        {"the include INF at an update", "update", "/q", "D:\\SETUP\\Inc.inf",
         "setup: fehlgeschlagen: P (" + read + "D:\\SETUP\\Inc.inf: @)"},
    };
    const struct {
        int error;
        const char* reason;
    } faults[] = {{EACCES, "0x00000005(5) - Access is denied."},
                  {EIO, "0x0000001F(31) - A device attached to the system is not functioning."}};
    for (const auto& fault : faults) {
        if (fault.error == EACCES && !ls::test::CanActAsOtherUser()) continue; // only root may act as others
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::strerror(fault.error));
            SetupWorld world;
            const std::string before = c.before;
            WriteIncluding(before == "Alt" ? "Alt" : "P");
            if (!before.empty()) {
                ASSERT_EQ(Quiet("/q"), 0) << Summary(world);
            }
            if (before != "P") WriteIncluding("P", before == "update" ? "2.0" : "1.0");
            if (before == "Alt") {
                ASSERT_EQ(::unlink(pf::ToHostPath("D:\\SETUP\\Alt.inf").c_str()), 0);
            }
            const std::string file = pf::ToHostPath(c.file);
            int code = 0;
            if (fault.error == EACCES) {
                code = QuietAsUser(world, c.run, [&] {
                    ASSERT_EQ(::chown(file.c_str(), ls::test::UnusedUserId(1), gid_t(ls::test::UnusedUserId(1))), 0);
                    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
                });
                if (::access(file.c_str(), F_OK) == 0) {
                    ASSERT_EQ(::chmod(file.c_str(), 0644), 0); // readable again (unless the run took it)
                }
            } else {
                const FileReadFails failing(c.file, fault.error);
                code = Quiet(c.run);
            }
            std::string summary = c.summary;
            summary.replace(summary.find('@'), 1, fault.reason);
            EXPECT_EQ(code, 1);
            EXPECT_EQ(Summary(world), summary);
            // Nothing installed or removed over what could not be read.
            const bool installed = before == "P" || before == "update";
            EXPECT_EQ(SetupWorld::Exists("C:\\QDL\\P\\P.bin"), installed);
            EXPECT_EQ(SetupWorld::Value(Record("P"), "Version"), installed ? "1.0" : "<none>");
            // Readable again, the run finishes.
            EXPECT_EQ(Quiet(c.run), 0) << Summary(world);
            const std::string done = std::string(c.run) == "/q /rP" ? "setup: deinstalliert: P 1.0"
                                     : before == "Alt"              ? "setup: bereits installiert: Alt 1.0"
                                     : before == "update"           ? "setup: aktualisiert: P 2.0"
                                                                    : "setup: installiert: P 1.0";
            EXPECT_EQ(Summary(world).rfind(done, 0), 0u) << Summary(world);
            EXPECT_EQ(SetupWorld::KeyExists(Record("Alt")), before == "Alt");
        }
    }
}
