// What one run puts off for a later one (the pending-operations file) acts
// only on what it was put off for: every road by which a later run meets it,
// as a table, and the runs a person makes while a file is held.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "PendingOperations.h"
#include "ProductP.h"
#include "QuietRuns.h"
#include "ReadBack.h"
#include "SetupCleanup.h"
#include "SetupWorld.h"

using namespace ls::setup;
using namespace product_p;
namespace pf = ls::platform;

namespace {

constexpr const char* kFile = "C:\\QDL\\P\\P.bin";
constexpr const char* kFolder = "C:\\QDL\\P";

// P offered from D:\SETUP as a person copies it there (a removal takes the
// setup files), in the version with the file's content given.
void Offer(const std::string& version = "1.0", const std::string& content = "P") {
    WriteProduct();
    WriteSetupFiles("1=P.inf\n");
    SetVersion(version, content);
}

// Q, another product of the same maker, whose target is `folder` (below C:\QDL).
void OfferQ(const std::string& folder) {
    WriteProductQ(folder);
    SetupWorld::Write("D:\\SETUP\\setup.ini", "[Files]\n1=P.inf\n2=Q.inf\n");
}

// The paths of the pending-operations file, in order ("MOVE a>b", "DELETE a").
std::vector<std::string> Pending() {
    std::vector<std::string> listed;
    for (const pf::PendingOperation& op : ls::test::PendingList()) {
        if (op.kind == pf::PendingOperation::kMove) listed.push_back("MOVE " + op.from + ">" + op.to);
        else if (op.kind == pf::PendingOperation::kDelete) listed.push_back("DELETE " + op.from);
    }
    return listed;
}

// P installed as its record says: the file with its content, the record
// whole, the link to the file.
void ExpectInstalled(const std::string& version, const std::string& content) {
    EXPECT_EQ(SetupWorld::Read(kFile), content);
    EXPECT_EQ(SetupWorld::Value(Record(), "Version"), version);
    ExpectWhole("P");
    EXPECT_TRUE(SetupWorld::Exists(kLink));
}

} // namespace

// Every road by which a later run meets what an earlier one put off: a
// deletion of a product's file and its folders (left by a removal while the
// file was held) and a replacement of the file (left by an update while it
// was held), met by the start of any run, an install of the product again,
// its update, its removal, another product's install into the same folders,
// the path changed meanwhile, each with the file held at that run or not.
// A run that makes the path its own again takes back what would delete or
// replace it; a removal takes back the replacement of what it removes; what
// names another file by then is dropped. After the file is let go and one
// more run, the product is whole or gone as the runs said, and nothing is
// left waiting.
TEST(PutOff, EveryRoadToWhatAnEarlierRunPutOff) {
    const std::string restart = "; Neustart erforderlich: ";
    enum Made { kByRemoval, kByUpdate };
    struct Case {
        const char* name;
        Made made;                          // how the earlier run left its operations
        std::function<void()> offer;        // what the later run is offered (null: what is there)
        const char* run;                    // the later run
        bool held;                          // the file held during the later run
        std::string summary;                // of the later run
        std::vector<std::string> traced;    // among its lines
        std::vector<std::string> pending;   // what it leaves listed
        std::optional<std::string> content; // of the file at the end (none: gone)
        std::optional<std::string> version; // of P's record at the end (none: gone)
    };
    const std::string file = kFile, folder = kFolder;
    const std::string takenBack = ": installed again, taken back";
    const std::string kept = ": still in use, kept for the next run";
    // clang-format off
    const Case cases[] = {
        {"a removal's deletions, met by the start of a run, held", kByRemoval, nullptr, "/q /rP", true,
         "setup: keine installierte Komponente P" + restart + file + ", " + folder + ", C:\\QDL",
         {"PendingDelete(" + file + ")" + kept, "PendingDelete(" + folder + ")" + kept},
         {"DELETE " + file, "DELETE " + folder, "DELETE C:\\QDL"}, std::nullopt, std::nullopt},
        {"a removal's deletions, met by the start of a run", kByRemoval, nullptr, "/q /rP", false,
         "setup: keine installierte Komponente P",
         {"PendingDelete(" + file + "): done", "PendingDelete(" + folder + "): done"}, {}, std::nullopt,
         std::nullopt},
        {"a removal's deletions, met by the install again, held", kByRemoval, [] { Offer(); }, "/q", true,
         "setup: installiert: P 1.0",
         {"PendingDelete(" + file + ")" + takenBack, "PendingDelete(" + folder + ")" + takenBack,
          "PendingDelete(C:\\QDL)" + takenBack},
         {}, "P", "1.0"},
        {"a removal's deletions, met by the install again", kByRemoval, [] { Offer(); }, "/q", false,
         "setup: installiert: P 1.0", {"PendingDelete(" + file + "): done"}, {}, "P", "1.0"},
        {"a removal's deletions, met by an install of another version, held", kByRemoval,
         [] { Offer("1.1", "P 1.1"); }, "/q", true,
         "setup: installiert: P 1.1" + restart + file,
         {"PendingDelete(" + file + ")" + takenBack, "PendingDelete(" + folder + ")" + takenBack},
         {"MOVE " + file + ".new>" + file}, "P 1.1", "1.1"},
        {"a removal's deletions, met by another product's install in the same folder, held", kByRemoval,
         [] { OfferQ("QDL\\P"); }, "/q /MARKALL", true,
         "setup: installiert: Q 1.0" + restart + file,
         {"PendingDelete(" + folder + ")" + takenBack, "PendingDelete(C:\\QDL)" + takenBack},
         {"DELETE " + file}, std::nullopt, std::nullopt},
        {"a removal's deletions, met by another product's install beside, held", kByRemoval,
         [] { OfferQ("QDL\\Q"); }, "/q /MARKALL", true,
         "setup: installiert: Q 1.0" + restart + file + ", " + folder,
         {"PendingDelete(C:\\QDL)" + takenBack, "PendingDelete(" + folder + ")" + kept},
         {"DELETE " + file, "DELETE " + folder}, std::nullopt, std::nullopt},
        {"an update's replacement, met by the start of a run, held", kByUpdate, nullptr, "/q", true,
         "setup: bereits installiert: P 1.1" + restart + file + ".new",
         {"PendingMove(" + file + ".new," + file + ")" + kept}, {"MOVE " + file + ".new>" + file}, "P 1.1",
         "1.1"},
        {"an update's replacement, met by the start of a run", kByUpdate, nullptr, "/q", false,
         "setup: bereits installiert: P 1.1", {"PendingMove(" + file + ".new," + file + "): done"}, {}, "P 1.1",
         "1.1"},
        {"an update's replacement, met by the removal, held", kByUpdate, nullptr, "/q /rP", true,
         "setup: deinstalliert: P 1.1" + restart + file + ", " + folder + ", D:\\SETUP",
         {"PendingMove(" + file + ".new," + file + "): its target removed, taken back"},
         {"DELETE " + file, "DELETE " + folder, "DELETE C:\\QDL", "DELETE D:\\SETUP"}, std::nullopt, std::nullopt},
        {"an update's replacement, met by the removal", kByUpdate, nullptr, "/q /rP", false,
         "setup: deinstalliert: P 1.1" + restart + "D:\\SETUP",
         {"PendingMove(" + file + ".new," + file + "): done"}, {"DELETE D:\\SETUP"}, std::nullopt, std::nullopt},
        {"an update's replacement, met by the next update, held", kByUpdate, [] { Offer("1.2", "P 1.2"); }, "/q", true,
         "setup: aktualisiert: P 1.2" + restart + file,
         {"PendingMove(" + file + ".new," + file + "): its target removed, taken back",
          "PendingDelete(" + file + ")" + takenBack},
         {"MOVE " + file + ".new>" + file}, "P 1.2", "1.2"},
        {"an update's replacement, met by the install of the same again, held", kByUpdate,
         [] {
             ASSERT_TRUE(DeleteReg(kLocalMachine, Record().c_str())); // as if it was never installed
             Offer("1.1", "P"); // what the file still is
         },
         "/q", true, "setup: installiert: P 1.1", {"PendingMove(" + file + ".new," + file + ")" + takenBack}, {},
         "P", "1.1"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetupWorld world;
        Offer();
        ASSERT_EQ(Quiet("/q"), 0) << Summary(world);
        {
            InUse held(kFile);
            if (c.made == kByRemoval) {
                ASSERT_EQ(Quiet("/q /rP"), 0);
                ASSERT_EQ(Summary(world),
                          "setup: deinstalliert: P 1.0" + restart + file + ", " + folder + ", D:\\SETUP");
            } else {
                Offer("1.1", "P 1.1");
                ASSERT_EQ(Quiet("/q"), 0);
                ASSERT_EQ(Summary(world), "setup: aktualisiert: P 1.1" + restart + file);
            }
        }
        if (c.offer) c.offer();
        {
            std::unique_ptr<InUse> held(c.held ? new InUse(kFile) : nullptr);
            const int code = Quiet(c.run);
            EXPECT_EQ(code, c.summary.find("keine") == std::string::npos ? 0 : 1);
            EXPECT_EQ(Summary(world), c.summary);
            for (const std::string& line : c.traced) EXPECT_TRUE(world.Traced(line)) << line;
            EXPECT_EQ(Pending(), c.pending);
        }
        // The file let go, and one more run: nothing is left waiting.
        Quiet("/q /MARKALL");
        EXPECT_EQ(Pending(), std::vector<std::string>{});
        if (c.content) {
            EXPECT_EQ(SetupWorld::Read(kFile), *c.content);
            EXPECT_FALSE(SetupWorld::Exists(std::string(kFile) + ".new"));
        } else {
            EXPECT_FALSE(SetupWorld::Exists(kFile));
        }
        if (c.version) ExpectInstalled(*c.version, *c.content);
        else EXPECT_FALSE(SetupWorld::KeyExists(Record()));
    }
}

// The demo as a person meets it: the product removed while its program holds
// its file, installed again while it still does; the program ends, setup is
// run once more, and the product is there, with its record and its link.
TEST(PutOff, AProductInstalledAgainWhileItsFileIsHeldIsWholeOnceItIsLetGo) {
    SetupWorld world;
    Offer();
    ASSERT_EQ(Quiet("/q"), 0) << Summary(world);
    {
        InUse held(kFile);
        EXPECT_EQ(Quiet("/q /rP"), 0);
        EXPECT_EQ(Summary(world), std::string("setup: deinstalliert: P 1.0; Neustart erforderlich: ") + kFile + ", " +
                                      kFolder + ", D:\\SETUP");
        Offer();
        EXPECT_EQ(Quiet("/q"), 0);
        EXPECT_EQ(Summary(world), "setup: installiert: P 1.0");
    }
    EXPECT_EQ(Quiet("/q"), 0);
    EXPECT_EQ(Summary(world), "setup: bereits installiert: P 1.0");
    ExpectInstalled("1.0", "P");
    EXPECT_EQ(Quiet("/q"), 0);
    ExpectInstalled("1.0", "P");
    EXPECT_TRUE(ls::test::PendingList().empty());
}

// What lies at a path by the time its operation is carried out may be
// another file or folder than it was put off for: then it is dropped, with
// a trace line, and what is there stays. The same file or folder is taken;
// an operation of an older version's list (no record of what it named) is
// carried out on what the path names, as it always was.
TEST(PutOff, AnOperationWhosePathNamesAnotherFileByThenIsDropped) {
    SetupWorld world;
    SetupWorld::Write("C:\\QDL\\same.txt", "same");
    SetupWorld::Write("C:\\QDL\\other.txt", "put off for this");
    ASSERT_TRUE(SetupWorld::MakeFolder("C:\\QDL\\Made"));
    ASSERT_TRUE(SetupWorld::MakeFolder("C:\\QDL\\Kept"));
    SetupWorld::Write("C:\\QDL\\new.txt.new", "new");
    SetupWorld::Write("C:\\QDL\\new.txt", "in use then");
    ASSERT_TRUE(pf::ScheduleDelete("C:\\QDL\\same.txt"));
    ASSERT_TRUE(pf::ScheduleDelete("C:\\QDL\\other.txt"));
    ASSERT_TRUE(pf::ScheduleDelete("C:\\QDL\\Made"));
    ASSERT_TRUE(pf::ScheduleDelete("C:\\QDL\\Kept"));
    ASSERT_TRUE(pf::ScheduleMove("C:\\QDL\\new.txt.new", "C:\\QDL\\new.txt"));
    // Meanwhile: another file at the name, the folder removed and made anew,
    // the file to be replaced replaced already by another.
    ASSERT_EQ(::unlink(pf::ToHostPath("C:\\QDL\\other.txt").c_str()), 0);
    SetupWorld::Write("C:\\QDL\\other.txt", "a person's");
    ASSERT_EQ(::rmdir(pf::ToHostPath("C:\\QDL\\Made").c_str()), 0);
    ASSERT_TRUE(SetupWorld::MakeFolder("C:\\QDL\\Made"));
    SetupWorld::Write("C:\\QDL\\new.txt", "newer, by another");
    // An older version's list after them.
    std::string list;
    ASSERT_TRUE(pf::ReadWholeFile(pf::PendingOperationsPath(), list));
    SetupWorld::Write("C:\\QDL\\old.txt", "old");
    list += "DELETE\tC:\\QDL\\old.txt\t\n";
    SetupWorld::Write(pf::PendingOperationsPath(), list);
    SetupWorld::Write("C:\\QDL\\old.txt", "another by now, taken all the same");

    CarryOutPendingOperations();
    const std::string dropped = ": no longer what it was put off for, dropped";
    EXPECT_TRUE(world.Traced("PendingDelete(C:\\QDL\\same.txt): done"));
    EXPECT_TRUE(world.Traced("PendingDelete(C:\\QDL\\other.txt)" + dropped));
    EXPECT_TRUE(world.Traced("PendingDelete(C:\\QDL\\Made)" + dropped));
    EXPECT_TRUE(world.Traced("PendingDelete(C:\\QDL\\Kept): done"));
    EXPECT_TRUE(world.Traced("PendingMove(C:\\QDL\\new.txt.new,C:\\QDL\\new.txt)" + dropped));
    EXPECT_TRUE(world.Traced("PendingDelete(C:\\QDL\\old.txt): done"));
    EXPECT_FALSE(SetupWorld::Exists("C:\\QDL\\same.txt"));
    EXPECT_EQ(SetupWorld::Read("C:\\QDL\\other.txt"), "a person's");
    EXPECT_TRUE(SetupWorld::Exists("C:\\QDL\\Made"));
    EXPECT_FALSE(SetupWorld::Exists("C:\\QDL\\Kept"));
    EXPECT_EQ(SetupWorld::Read("C:\\QDL\\new.txt"), "newer, by another");
    EXPECT_FALSE(SetupWorld::Exists("C:\\QDL\\old.txt"));
    EXPECT_FALSE(ls::setup::Run().rebootNeeded);
    EXPECT_TRUE(ls::test::PendingList().empty());
}

// A setup folder that the user who removes the product may not change (a
// folder of another user's, as a read-only medium is): the product is
// removed and the summary names the INF it could not delete and why, with
// nothing put off for it, nor for the folder, which keeps what it holds. Once the folder may be written (given to the
// person) or the product is copied there again, an install from it
// installs and its INF stays; so it does when an older version's list
// still names the folder and the INF: a run does not delete what it starts
// from.
TEST(PutOff, ASetupFolderRefusedAtTheRemovalInstallsFromLater) {
    if (!ls::test::CanActAsOtherUser()) GTEST_SKIP() << "only root may act as other users";
    struct Case {
        const char* name;
        bool copiedAgain;  // the product copied into the folder again, else the same folder given
        bool olderEntries; // an older version's list names the INF and the folder
    };
    const Case cases[] = {{"the same folder given", false, false},
                          {"copied there again", true, false},
                          {"an older version's list naming them", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetupWorld world;
        Offer();
        ASSERT_EQ(Quiet("/q"), 0) << Summary(world);
        const std::string setupFolder = pf::ToHostPath("D:\\SETUP");
        EXPECT_EQ(QuietAsUser(world, "/q /rP", [&] { ASSERT_EQ(::chmod(setupFolder.c_str(), 0555), 0); }), 0);
        EXPECT_EQ(Summary(world), "setup: deinstalliert: P 1.0 (Die Datei <D:\\SETUP\\P.inf> konnte nicht gel\xF6scht "
                                  "werden: 0x00000005(5) - Access is denied.)");
        EXPECT_FALSE(SetupWorld::KeyExists(Record()));
        EXPECT_FALSE(SetupWorld::Exists(kFile));
        EXPECT_EQ(Pending(), std::vector<std::string>{});
        ASSERT_EQ(::chmod(setupFolder.c_str(), 0755), 0);
        if (c.copiedAgain) Offer();
        if (c.olderEntries)
            SetupWorld::Write(pf::PendingOperationsPath(),
                              "\nDELETE\tD:\\SETUP\\P.inf\t\nDELETE\tD:\\SETUP\\setup.ini\t\nDELETE\tD:\\SETUP\t\n");
        EXPECT_EQ(Quiet("/q"), 0);
        EXPECT_EQ(Summary(world), "setup: installiert: P 1.0");
        if (c.olderEntries) {
            for (const char* file : {"D:\\SETUP\\P.inf", "D:\\SETUP\\setup.ini", "D:\\SETUP"})
                EXPECT_TRUE(world.Traced("PendingDelete(" + std::string(file) + "): setup's own, dropped")) << file;
        }
        EXPECT_TRUE(SetupWorld::Exists("D:\\SETUP\\P.inf"));
        EXPECT_TRUE(SetupWorld::Exists("D:\\SETUP\\setup.ini"));
        ExpectInstalled("1.0", "P");
        EXPECT_TRUE(ls::test::PendingList().empty());
    }
}

// An operation that the system refuses when the next run carries it out
// (its folder made another user's meanwhile) is dropped and said at the
// end of the summary, naming the file and the system's reason: no restart
// gives setup the right.
TEST(PutOff, AnOperationTheSystemRefusesIsSaidOnceAndDropped) {
    if (!ls::test::CanActAsOtherUser()) GTEST_SKIP() << "only root may act as other users";
    SetupWorld world;
    SetupWorld::Write("C:\\QDL\\Locked\\a.txt", "a");
    ASSERT_TRUE(pf::ScheduleDelete("C:\\QDL\\Locked\\a.txt"));
    const std::string locked = pf::ToHostPath("C:\\QDL\\Locked");
    EXPECT_EQ(QuietAsUser(world, "/q", [&] { ASSERT_EQ(::chmod(locked.c_str(), 0555), 0); }), 1);
    ASSERT_EQ(::chmod(locked.c_str(), 0755), 0);
    EXPECT_EQ(Summary(world), "setup: keine Komponente gefunden in D:\\SETUP (Setup-INF-Dateien *.inf); Die Datei "
                              "<C:\\QDL\\Locked\\a.txt> konnte nicht gel\xF6scht werden: 0x00000005(5) - Access is "
                              "denied.");
    EXPECT_EQ(SetupWorld::Read("C:\\QDL\\Locked\\a.txt"), "a");
    EXPECT_TRUE(ls::test::PendingList().empty());
}
