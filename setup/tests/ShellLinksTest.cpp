/*
 * Runs the shell link, INI and folder removal steps of the installer on small INF files and checks
 * what they leave on the drives and in the registry. Creating links records each folder and link
 * as numbered FolderN and ItemN values under the product's key, and removal works back from that
 * record. Folders that cannot be deleted yet are kept as DIRn values of the Remove key and tried
 * again by later removals. The later tests fix the limits: a standard folder, a drive's root or a
 * folder outside the target must stay, whatever path an INF or a value gives. A SetupWorld must
 * exist first, and the shell folders must be registered before links are made.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "InfFile.h"
#include "IniFile.h"
#include "InstallEngine.h"
#include "SetupCleanup.h"
#include "SetupWorld.h"
#include "ShellLink.h"
#include "ShellLinks.h"

using namespace ls::setup;
namespace pf = ls::platform;

namespace {

// The same key path is used under the user's root and the machine's; the names in it differ by the
// prefix "Common".
constexpr const char* kShellFolders = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// Gives each shell folder a path of its own, so a result shows which one was chosen. They also
// count as standard folders that a removal must leave.
void SetShellFolders() {
    SetRegString(kCurrentUser, kShellFolders, "Programs", "C:\\Menu\\Programs");
    SetRegString(kCurrentUser, kShellFolders, "Startup", "C:\\Menu\\Programs\\Startup");
    SetRegString(kCurrentUser, kShellFolders, "Desktop", "C:\\Desk");
    SetRegString(kLocalMachine, kShellFolders, "Common Programs", "C:\\All\\Programs");
    SetRegString(kLocalMachine, kShellFolders, "Common Startup", "C:\\All\\Startup");
    SetRegString(kLocalMachine, kShellFolders, "Common Desktop", "C:\\All\\Desk");
}

// Starts from a zeroed record, so fields not set here are empty. The names are copied into fixed
// arrays without a length check and must be short.
ProductRecord Product(const char* name, const char* section) {
    ProductRecord p{};
    std::strcpy(p.Product, name);
    std::strcpy(p.InstallSection, section);
    std::strcpy(p.ManufacturerPath, "C:\\QDL\\T");
    return p;
}

// One install section with two link sections, so numbering and questions can be followed from one
// to the next. A link line gives name, target, arguments, working folder, icon file, icon index
// and show command; all after the target may be left out, as in Help.
const char* kLinksInf = "[T.Install]\nShellLink = T.Group, T.Desk\n"
                        "[T.Group]\nFolder = \"QDL Trace\"\nConfirmationString = \"Make the group?\"\n"
                        "FolderFlags = %Flags%\nLinkList = T.Links\n"
                        "[T.Desk]\nFolder = QDL\nConfirmationString = x\nFolderFlags = 4\nLinkList = T.One\n"
                        "[T.Links]\nTrace = Trace, C:\\QDL\\T\\trace, \"/p /q\", C:\\QDL\\T, C:\\QDL\\T\\t.ico, 2, 3\n"
                        "Help = Help, C:\\QDL\\T\\help.txt\n"
                        "[T.One]\nTool = Tool, C:\\QDL\\T\\tool\n";

// Puts the flags in place of the seven characters of %Flags%, which must be present once in the
// text. The desktop section keeps its fixed 4.
std::string Inf(const char* flags) {
    std::string text = kLinksInf;
    text.replace(text.find("%Flags%"), 7, flags);
    return text;
}

} // namespace

TEST(ShellLinks, FolderFlagsChooseTheFoldersOfEachFamily) {
    struct Case {
        const char* name;
        bool win9x;
        std::vector<std::string> folders; // Folder0, Folder1, ...
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"NT: the user's and the common Programs, then the Desktop section", false,
         {"C:\\Menu\\Programs\\QDL Trace", "C:\\All\\Programs\\QDL Trace", "C:\\Desk\\QDL"}},
        {"9x: the user's Programs once", true, {"C:\\Menu\\Programs\\QDL Trace", "C:\\Desk\\QDL"}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetupWorld world;
        if (c.win9x) {
            // Platform 1 with version 4.0 is Windows 95. It replaces the NT system that SetupWorld
            // has just set, so it has to come after the world is made and before any links are.
            OsVersionInfo info;
            info.platform = 1;
            info.major = 4;
            info.minor = 0;
            DetectOS(&info);
        }
        SetShellFolders();
        // 1057 is 1024 + 32 + 1: ask first, the common Programs and the user's Programs. On 9x the
        // common folder adds nothing, which leaves one Programs folder.
        SetupWorld::WriteInf("t.inf", Inf("1057")); // 0x421: Programs, common Programs, ask first
        pf::InfFile inf;
        ASSERT_TRUE(inf.Open("D:\\SETUP\\t.inf"));
        ProductRecord p = Product("T", "T.Install");
        world.ui.AnswerBox(ls::ui::mb::kIdYes);
        EXPECT_EQ(CreateProductShellLinks(ls::ui::kNoWindow, inf, &p), 1);
        // One box only: the question covers both Programs folders of the section, and the desktop
        // section does not ask, since its flags lack 1024 although it has a confirmation text.
        ASSERT_EQ(world.ui.Boxes().size(), 1u);
        EXPECT_EQ(world.ui.Boxes()[0].text, "Make the group?");

        const std::string key = SetupWorld::ProductKey("T");
        // Goes one step past the last folder, where the value must be missing, so an extra record
        // would be noticed.
        for (size_t n = 0; n <= c.folders.size(); ++n) {
            const std::string folder = n < c.folders.size() ? c.folders[n] : "<none>";
            EXPECT_EQ(SetupWorld::Value(key, ("Folder" + std::to_string(n)).c_str()), folder);
        }
        // Two links per Programs folder and one on the Desktop, numbered across both sections.
        const size_t items = 2 * (c.folders.size() - 1) + 1;
        // With three folders there are 2 * 2 + 1 = 5 links, Item0 to Item4; with two there are
        // three. The recorded path leaves out the .lnk that the file itself has.
        EXPECT_EQ(SetupWorld::Value(key, "Item0"), c.folders[0] + "\\Trace");
        EXPECT_EQ(SetupWorld::Value(key, "Item1"), c.folders[0] + "\\Help");
        EXPECT_EQ(SetupWorld::Value(key, ("Item" + std::to_string(items - 1)).c_str()), "C:\\Desk\\QDL\\Tool");
        EXPECT_EQ(SetupWorld::Value(key, ("Item" + std::to_string(items)).c_str()), "<none>");

        // The link file holds what the line gave, and only that.
        pf::ShellLink link;
        ASSERT_TRUE(link.Load(c.folders[0] + "\\Trace.lnk"));
        EXPECT_EQ(link.Target(), "C:\\QDL\\T\\trace");
        EXPECT_EQ(link.Arguments(), "/p /q");
        EXPECT_EQ(link.Description(), "Trace");
        EXPECT_EQ(link.WorkingDirectory(), "C:\\QDL\\T");
        EXPECT_EQ(link.IconFile(), "C:\\QDL\\T\\t.ico");
        EXPECT_EQ(link.IconIndex(), 2);
        EXPECT_EQ(link.ShowCmd(), 3);
        // The Help line stops after its target, so the file has no entries for arguments, folder
        // or icon, not even empty ones.
        EXPECT_EQ(SetupWorld::Read(c.folders[0] + "\\Help.lnk"),
                  "[ShellLink]\nTarget=C:\\QDL\\T\\help.txt\nDescription=Help\n");
    }
}

TEST(ShellLinks, NoToTheQuestionSkipsTheSection) {
    SetupWorld world;
    SetShellFolders();
    // 1025 is 1024 + 1: the user's Programs, asking first.
    SetupWorld::WriteInf("t.inf", Inf("1025"));
    pf::InfFile inf;
    ASSERT_TRUE(inf.Open("D:\\SETUP\\t.inf"));
    ProductRecord p = Product("T", "T.Install");
    world.ui.AnswerBox(ls::ui::mb::kIdNo);
    CreateProductShellLinks(ls::ui::kNoWindow, inf, &p);
    EXPECT_FALSE(SetupWorld::Exists("C:\\Menu\\Programs\\QDL Trace"));
    // A section that was declined uses up no number, so the desktop folder becomes Folder0.
    EXPECT_EQ(SetupWorld::Value(SetupWorld::ProductKey("T"), "Folder0"), "C:\\Desk\\QDL"); // the other section
}

TEST(ShellLinks, RemovalTakesTheLinksAndEmptyGroupsButNeverTheDesktop) {
    SetupWorld world;
    SetShellFolders();
    // Without 1024 in the flags no question is asked, so no answer has to be prepared.
    SetupWorld::WriteInf("t.inf", Inf("1"));
    pf::InfFile inf;
    ASSERT_TRUE(inf.Open("D:\\SETUP\\t.inf"));
    ProductRecord p = Product("T", "T.Install");
    CreateProductShellLinks(ls::ui::kNoWindow, inf, &p);
    // A link that is not in the product's record must survive in the folder above the group.
    SetupWorld::Write("C:\\Menu\\Programs\\other.lnk", "another product's");
    ASSERT_TRUE(SetupWorld::Exists("C:\\Desk\\QDL\\Tool.lnk"));
    EXPECT_EQ(UninstallShellLinks("T"), 1);
    EXPECT_FALSE(SetupWorld::Exists("C:\\Menu\\Programs\\QDL Trace"));
    EXPECT_TRUE(SetupWorld::Exists("C:\\Menu\\Programs\\other.lnk"));
    EXPECT_FALSE(SetupWorld::Exists("C:\\Desk\\QDL"));
    EXPECT_TRUE(SetupWorld::Exists("C:\\Desk")); // empty now, and still there
    // The records go together with the files, so a second removal would find nothing left to take.
    EXPECT_EQ(SetupWorld::Value(SetupWorld::ProductKey("T"), "Item0"), "<none>");
    EXPECT_EQ(SetupWorld::Value(SetupWorld::ProductKey("T"), "Folder0"), "<none>");
    // A product without a record has nothing to remove, which counts as success.
    EXPECT_EQ(UninstallShellLinks("Unknown"), 1);
}

TEST(ShellLinks, UpdateIniWritesItsEntries) {
    SetupWorld world;
    // Each line gives file, section, key and value. A file name without a folder means the Windows
    // folder, as the second check below shows, and the quotes around a value are not stored.
    SetupWorld::WriteInf("u.inf", "[U.Install]\nUpdateIni = U.Ini\n"
                                  "[U.Ini]\nC:\\QDL\\u.ini, Options, Level, 3\nqdl.ini, Paths, Home, \"C:\\QDL\"\n");
    pf::InfFile inf;
    ASSERT_TRUE(inf.Open("D:\\SETUP\\u.inf"));
    EXPECT_EQ(DoUpdateIni(inf, "U.Install"), 1);
    EXPECT_EQ(pf::IniFile(pf::ToHostPath("C:\\QDL\\u.ini")).GetString("Options", "Level"), "3");
    EXPECT_EQ(pf::IniFile(pf::ToHostPath("C:\\WINDOWS\\qdl.ini")).GetString("Paths", "Home"), "C:\\QDL");
    // A section that does not exist has no entries to write, and that is no failure.
    EXPECT_EQ(DoUpdateIni(inf, "Nothing"), 1);
}

TEST(ShellLinks, AFolderOfADeleteSectionThatStaysIsRecordedAndTriedAgain) {
    SetupWorld world;
    // D.Unlisted has no line in DestinationDirs, so it names no folder. The number 32768 stands
    // for the target folder, which is passed to the removal below.
    SetupWorld::WriteInf("d.inf", "[D.Remove]\nDelFiles = D.Data, D.Gone, D.Unlisted\n"
                                  "[DestinationDirs]\nD.Data = 32768, Data\nD.Gone = 32768, Gone\n");
    SetupWorld::Write("C:\\QDL\\D\\Data\\user.dat", "x");
    pf::MakeDirectories("C:\\QDL\\D\\Gone");
    const char* remove = ls::setup::Run().keys.remove;
    // The key holds other values already: the DIR number counts DIR values only.
    SetRegString(kLocalMachine, remove, "FILE0", "C:\\QDL\\D\\none.txt");
    SetRegString(kLocalMachine, remove, "DIR0", "C:\\Old\\Dir");
    // The file in Sub keeps the older leftover folder from being deleted, so its DIR0 must still
    // be there at the end.
    pf::MakeDirectories("C:\\Old\\Dir\\Sub");
    SetupWorld::Write("C:\\Old\\Dir\\Sub\\f", "x");
    pf::InfFile inf;
    ASSERT_TRUE(inf.Open("D:\\SETUP\\d.inf"));
    // 0 reports that a folder stayed behind, here Data with the user's file in it. The other
    // folder is taken all the same: one failure does not stop the rest.
    EXPECT_EQ(RemoveDelFilesDirs(inf, "D.Remove", "C:\\QDL\\D"), 0);
    EXPECT_FALSE(SetupWorld::Exists("C:\\QDL\\D\\Gone"));
    EXPECT_TRUE(SetupWorld::Exists("C:\\QDL\\D\\Data\\user.dat"));
    // DIR0 is taken, so the new leftover becomes DIR1.
    EXPECT_EQ(SetupWorld::Value(remove, "DIR1"), "C:\\QDL\\D\\Data");

    // Every later removal tries it again, and forgets it once it is gone.
    RemoveComponent("Other");
    // The first try fails because the file is still there, and the record must outlive it.
    EXPECT_EQ(SetupWorld::Value(remove, "DIR1"), "C:\\QDL\\D\\Data");
    pf::DeleteFile("C:\\QDL\\D\\Data\\user.dat");
    // The component named here is not installed; the call still goes through the leftovers. With
    // the file gone Data can be deleted and DIR1 is dropped, while DIR0 stays with its folder.
    RemoveComponent("Other");
    EXPECT_FALSE(SetupWorld::Exists("C:\\QDL\\D\\Data"));
    EXPECT_EQ(SetupWorld::Value(remove, "DIR0"), "C:\\Old\\Dir");
    EXPECT_EQ(SetupWorld::Value(remove, "DIR1"), "<none>");
}

TEST(ShellLinks, DelFilesFoldersAreTakenOnlyInTheTargetOrBelowAStandardFolder) {
    const struct {
        // A number for a known folder, then optionally a path below it; -1 takes the path as it is
        // given. Here 10 is the Windows folder, 11 its system folder, 24 the root of the drive and
        // 32768 the target. With "11, .." the path climbs from the system folder back to the
        // Windows folder, so the check must look at the resolved path.
        const char* destination; // the DestinationDirs line of the delete section
        const char* folder;      // the folder it stands for, made empty before
        bool removed;
    } kCases[] = {
        {"32768", "C:\\QDL\\D", true},
        {"32768, Data", "C:\\QDL\\D\\Data", true},
        {"-1, C:\\QDL\\D\\Sub", "C:\\QDL\\D\\Sub", true},
        {"10, QDL", "C:\\WINDOWS\\QDL", true},
        {"10", "C:\\WINDOWS", false}, // a standard folder itself
        {"11, ..", "C:\\WINDOWS", false},
        {"24", "C:\\", false}, // a drive's root
        {"10, ..\\..", "C:\\", false},
        {"24, QDL", "C:\\QDL", false}, // an ancestor of the target
        {"32768, ..", "C:\\QDL", false},
        {"-1, C:\\Other", "C:\\Other", false},           // neither
        {"99", "C:\\QDL\\D", false},                     // no known folder: not the current one either
        {"C:\\QDL\\D\\Data", "C:\\QDL\\D\\Data", false}, // a folder given as text
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.destination);
        SetupWorld world;
        SetupWorld::WriteInf("d.inf", std::string("[D.Remove]\nDelFiles = D.Dir\n[DestinationDirs]\nD.Dir = ") +
                                          c.destination + "\n");
        // A folder to be left gets an empty one inside, which must stay too.
        const std::string empty = std::string(c.folder) + (std::strlen(c.folder) > 3 ? "\\Empty" : "Empty");
        // A folder that should go is made empty, since one with anything inside could not be
        // deleted and would prove nothing.
        pf::MakeDirectories(c.removed ? c.folder : empty);
        pf::InfFile inf;
        ASSERT_TRUE(inf.Open("D:\\SETUP\\d.inf"));
        // Tells the INF which folder 32768 stands for, the same one that is passed as the target
        // below.
        inf.SetDirectoryId(32768, "C:\\QDL\\D");
        // A folder that may not be taken is passed over, not counted as a failure: the result is 1
        // and no DIR value is left to be tried later.
        EXPECT_EQ(RemoveDelFilesDirs(inf, "D.Remove", "C:\\QDL\\D"), 1);
        // In the cases to be removed this folder was not made, so one comparison serves both
        // kinds.
        EXPECT_EQ(SetupWorld::Exists(empty), !c.removed);
        EXPECT_EQ(SetupWorld::Exists(c.folder), !c.removed);
        EXPECT_EQ(SetupWorld::Value(ls::setup::Run().keys.remove, "DIR0"), "<none>");
    }
}

// A link section's Folder that climbs out of its shell folder: the link
// made there goes at removal, but no folder at or above a standard folder
// does, nor an empty one beside the link. Below its shell folder the link's
// folder goes with its empty parents, up to that shell folder.
TEST(ShellLinks, ARemovalTakesOnlyTheLinkFoldersBelowTheirShellFolder) {
    const struct {
        const char* folder; // the section's Folder, below C:\Menu\Programs
        // The path after each ".." is resolved: "QDL\\..\\..\\..\\Users" enters QDL, goes back to
        // Programs, up to Menu, up to the root, and ends in C:\Users.
        const char* made;   // where its link goes
        bool climbs;        // out of C:\Menu\Programs: an empty folder beside the link stays
        std::vector<std::string> gone, kept;
    } kCases[] = {
        {"QDL\\Trace", "C:\\Menu\\Programs\\QDL\\Trace", false, {"C:\\Menu\\Programs\\QDL"}, {"C:\\Menu\\Programs"}},
        {"..\\..\\WINDOWS", "C:\\WINDOWS", true, {}, {}},
        {"..", "C:\\Menu", true, {}, {"C:\\Menu\\Programs"}},
        {"QDL\\..\\..\\..\\Users", "C:\\Users", true, {}, {}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.folder);
        SetupWorld world;
        SetShellFolders();
        SetupWorld::WriteInf("l.inf", std::string("[L.Install]\nShellLink = L.Group\n[L.Group]\nFolder = \"") +
                                          c.folder + "\"\nFolderFlags = 1\nLinkList = L.Links\n" +
                                          "[L.Links]\nTool = Tool, C:\\QDL\\T\\tool\n");
        const std::string beside = std::string(c.made) + "\\Empty";
        // The empty folder is made before the links, so that the removal meets something it did
        // not create itself.
        pf::MakeDirectories(c.climbs ? beside : "C:\\Menu\\Programs");
        pf::InfFile inf;
        ASSERT_TRUE(inf.Open("D:\\SETUP\\l.inf"));
        ProductRecord p = Product("L", "L.Install");
        CreateProductShellLinks(ls::ui::kNoWindow, inf, &p);
        ASSERT_TRUE(SetupWorld::Exists(std::string(c.made) + "\\Tool.lnk"));
        // Leaving a climbing folder in place is no failure; the link itself has been taken and the
        // result is 1.
        EXPECT_EQ(UninstallShellLinks("L"), 1);
        EXPECT_FALSE(SetupWorld::Exists(std::string(c.made) + "\\Tool.lnk"));
        // In the first case the whole chain goes, Trace and then the emptied QDL above it; in the
        // others the folder lies outside Programs and stays.
        EXPECT_EQ(SetupWorld::Exists(c.made), c.climbs);
        EXPECT_EQ(SetupWorld::Exists(beside), c.climbs);
        for (const std::string& folder : c.gone) EXPECT_FALSE(SetupWorld::Exists(folder)) << folder;
        for (const std::string& folder : c.kept) EXPECT_TRUE(SetupWorld::Exists(folder)) << folder;
    }
}

// A leftover folder of the Remove key that names a standard folder or a
// drive's root (also as the folder of this machine it stands for) is not
// taken, nor the empty folder in it, and its value goes.
TEST(ShellLinks, LeftoverFoldersNamingAStandardFolderAreNotTaken) {
    // The menu and desktop folders count as standard only because SetShellFolders registers them
    // in each round. The last entry is a label, replaced below by the real path.
    const char* kFolders[] = {
        "C:\\WINDOWS", "C:\\WINDOWS\\SYSTEM32", "C:\\Program Files", "C:\\Menu\\Programs", "C:\\Desk",
        "C:\\",        "host form of C:\\"};
    for (const std::string given : kFolders) {
        SCOPED_TRACE(given);
        SetupWorld world;
        SetShellFolders();
        const bool host = given == "host form of C:\\";
        // Joining the root with the name gives a doubled backslash, which CollapsedPath reduces to
        // one.
        const std::string empty = CollapsedPath((host ? std::string("C:\\") : given) + "\\Empty");
        pf::MakeDirectories(empty);
        // The same root written as a path of this machine, to show that the check goes by the
        // folder meant and not by the spelling.
        const std::string value = host ? pf::ToHostPath("C:\\") : given;
        SetRegString(kLocalMachine, ls::setup::Run().keys.remove, "DIR0", value.c_str());
        // No such product is installed; the call is made for its pass over the leftovers.
        RemoveComponent("Other");
        EXPECT_TRUE(SetupWorld::Exists(empty));
        // Unlike a leftover that is merely not empty yet, this value is dropped at once, so no
        // later removal will try the folder again.
        EXPECT_EQ(SetupWorld::Value(ls::setup::Run().keys.remove, "DIR0"), "<none>");
    }
}
