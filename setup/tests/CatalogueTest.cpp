#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ProductCatalogue.h"
#include "SetupRun.h"
#include "SetupWorld.h"

using namespace ls::setup;

namespace {

struct Installed {
    const char* name;
    const char* version;
    const char* path;
    uint32_t flags;
    const char* setupPath;
};

struct Entry {
    const char* product;
    const char* version;
    const char* target; // ManufacturerPath
    bool installed;
    bool update; // PreviousInstall set and INSF_UPDATE
    bool selected;
    int group = -1; // the expected Group and ProductType; -1: not looked at
    int type = -1;
};

struct CatalogueCase {
    const char* name;
    const char* folder; // below tests/data/catalogue; null: no INF folder
    std::vector<Installed> installed;
    int mode; // 0 build the install catalogue, 1 the removable products
    bool markAll;
    const char* component;
    std::vector<Entry> expected;
};

std::vector<ProductRecord> Entries(ProductList* list) {
    std::vector<ProductRecord> out;
    for (int32_t i = 1; i <= list->Count(); ++i) out.push_back(*static_cast<ProductRecord*>(list->GoTo(i, 1)));
    return out;
}

} // namespace

TEST(ProductCatalogue, BuildsAndMergesAsTheRulesSay) {
    // clang-format off
    const std::vector<CatalogueCase> cases = {
        {"the first INF naming a product wins", "twice", {}, 0, false, "",
         {{"A", "1.0.0.0", "QDL\\A", false, false, false}, {"B", "1.0.0.0", "QDL\\B", false, false, false}}},
        {"a missing include INF drops its line", "include", {}, 0, false, "",
         {{"Q", "1.0.0.0", "QDL\\Q", false, false, false}, {"R", "1.0.0.0", "QDL\\R", false, false, false}}},
        {"the plain section wins; NT before the short name", "ossection", {}, 0, false, "",
         {{"NtOnly", "1.0.0.0", "QDL\\N", false, false, false}, {"Plain", "1.0.0.0", "QDL\\P", false, false, false}}},
        {"a newer version updates the installed one in its folder", "update",
         {{"A", "1.0.0.0", "E:\\Old\\A", 0x1, ""}}, 0, false, "",
         {{"A", "1.1.0.0", "E:\\Old\\A", false, true, true}, {"B", "1.0.0.0", "QDL\\B", false, false, false}}},
        {"an older version becomes the installed record", "update",
         {{"A", "2.0.0.0", "E:\\Old\\A", 0x1, ""}}, 0, false, "",
         {{"A", "2.0.0.0", "E:\\Old\\A", true, false, true}, {"B", "1.0.0.0", "QDL\\B", false, false, false}}},
        {"an installed product without INF is listed", "update",
         {{"Z", "1.0.0.0", "E:\\Z", 0x0, ""}}, 0, false, "",
         {{"A", "1.1.0.0", "QDL\\A", false, false, true}, {"B", "1.0.0.0", "QDL\\B", false, false, false},
          {"Z", "1.0.0.0", "E:\\Z", true, false, true}}},
        {"a newer alias moves to the end as an update, in a group of its own", "alias",
         {{"P", "1.0.0.0", "E:\\P", 0x1, ""}}, 0, false, "",
         {{"R", "1.0.0.0", "QDL\\R", false, false, false, 0}, {"Q", "2.0.0.0", "E:\\P", false, true, false, 1}}},
        {"an older alias gives way to the installed product", "alias",
         {{"P", "3.0.0.0", "E:\\P", 0x1, ""}}, 0, false, "",
         {{"R", "1.0.0.0", "QDL\\R", false, false, false}, {"P", "3.0.0.0", "E:\\P", true, false, true}}},
        {"an installed main product of the second INF keeps its group and type", "groups",
         {{"M", "1.0.0.0", "E:\\M", 0x1, ""}, {"Z", "1.0.0.0", "E:\\Z", 0x0, ""}}, 0, false, "",
         {{"A", "1.0.0.0", "QDL\\A", false, false, false, 0, 0}, {"M", "1.0.0.0", "E:\\M", true, false, true, 1, 7},
          {"S1", "1.0.0.0", "QDL\\M\\S1", false, false, true, 1}, {"S2", "1.0.0.0", "QDL\\M\\S2", false, false, false, 1},
          {"Z", "1.0.0.0", "E:\\Z", true, false, true, 2}}},
        {"removal without /MARKALL selects nothing, fixed included", nullptr,
         {{"A", "1.0", "E:\\A", 0x1, "D:\\A"}, {"F", "1.0", "E:\\F", 0x101, "D:\\F"}, {"N", "1.0", "E:\\N", 0x1, ""}},
         1, false, "",
         {{"A", "1.0", "E:\\A", false, false, false}, {"F", "1.0", "E:\\F", false, false, false}}},
        {"removal with /MARKALL selects every product with a SetupPath", nullptr,
         {{"A", "1.0", "E:\\A", 0x0, "D:\\A"}, {"N", "1.0", "E:\\N", 0x1, ""}}, 1, true, "",
         {{"A", "1.0", "E:\\A", false, false, true}}},
        {"a product without SetupPath is removed when named", nullptr,
         {{"A", "1.0", "E:\\A", 0x0, "D:\\A"}, {"N", "1.0", "E:\\N", 0x0, ""}}, 1, false, "N",
         {{"N", "1.0", "E:\\N", false, false, true}}},
        {"a name that is not registered leaves the list empty", nullptr,
         {{"A", "1.0", "E:\\A", 0x1, "D:\\A"}}, 1, true, "Nobody", {}},
    };
    // clang-format on
    for (const CatalogueCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetupWorld world;
        for (const Installed& i : c.installed)
            SetupWorld::Register(i.name, i.version, i.path, i.flags, "x.inf", "X.Install", i.setupPath);
        const std::string folder = c.folder ? std::string(LS_TEST_DATA) + "/catalogue/" + c.folder : std::string();
        std::strcpy(ls::setup::Run().programDir, folder.c_str()); // the aliases' setup.ini lies there
        std::strcpy(ls::setup::Run().component, c.component);
        const int32_t blocks = MemCount();
        auto* list = new ProductList;
        if (c.mode == 0) BuildProductCatalogue(folder.c_str(), list);
        else GetProductUninstallInfo(list, c.markAll);

        const std::vector<ProductRecord> got = Entries(list);
        ASSERT_EQ(got.size(), c.expected.size());
        for (size_t n = 0; n < got.size(); ++n) {
            const ProductRecord& p = got[n];
            const Entry& e = c.expected[n];
            EXPECT_STREQ(p.Product, e.product);
            EXPECT_STREQ(p.Version, e.version);
            EXPECT_STREQ(p.ManufacturerPath, e.target);
            EXPECT_EQ(p.Installed != 0, e.installed) << p.Product;
            EXPECT_EQ(p.PreviousInstall != nullptr, e.update) << p.Product;
            EXPECT_EQ((p.InstallFlags & INSF_UPDATE) != 0, e.update) << p.Product;
            EXPECT_EQ((p.InstallFlags & INSF_SELECTED) != 0, e.selected) << p.Product;
            if (e.group >= 0) {
                EXPECT_EQ(p.Group, uint32_t(e.group)) << p.Product;
            }
            if (e.type >= 0) {
                EXPECT_EQ(p.ProductType, uint32_t(e.type)) << p.Product;
            }
            if (e.installed) {
                EXPECT_EQ(std::string(p.AbortReason), std::string(e.version) + "  ist bereits installiert");
            }
            if (e.update) {
                EXPECT_STREQ(p.PreviousInstall->Version, c.installed[0].version);
                EXPECT_STREQ(p.DestPath, "");
            }
        }
        EXPECT_EQ(CountInstalledOrUpdates(list),
                  int(std::count_if(c.expected.begin(), c.expected.end(),
                                    [](const Entry& e) { return e.installed || e.update; })));
        List_ClearAll(list);
        EXPECT_EQ(MemCount(), blocks); // the PreviousInstall copies went with the list
    }
}

TEST(ProductCatalogue, InstallLinesFillTheRecord) {
    SetupWorld world;
    std::strcpy(ls::setup::Run().programDir, "D:\\SETUP");
    SetupWorld::WriteInf("p.inf", "[AppSetup]\n"
                                  "Install = P.Install,, P, v1.2(rev.03)b004, QDL\\P, \\DISK1, Bin, 0x10101, , 12\n"
                                  "Install = Q.Install,, Q, 1.0, QDL\\Q, , , 5\n");
    auto* list = new ProductList;
    EXPECT_EQ(ReadProductInf("D:\\SETUP\\p.inf", list), 1);
    ASSERT_EQ(list->Count(), 2);
    const ProductRecord p = *static_cast<ProductRecord*>(list->GoTo(1, 1));
    EXPECT_STREQ(p.InfFile, "p.inf");
    EXPECT_STREQ(p.InstallSection, "P.Install");
    EXPECT_STREQ(p.SourcePath, "D:\\SETUP\\DISK1"); // the doubled backslash collapsed
    EXPECT_STREQ(p.DestPath, "Bin");
    EXPECT_EQ(p.InstallFlags, 0x10101u);
    EXPECT_EQ(p.OrigFlags, 0x10101u);
    EXPECT_EQ(p.ProductType, 12u);
    EXPECT_EQ(p.Group, 0u);
    EXPECT_EQ(static_cast<ProductRecord*>(list->GoTo(2, 1))->InstallFlags, 5u); // decimal without "0x"
    // A second INF's products carry the count before it as their group.
    SetupWorld::WriteInf("r.inf", "[AppSetup]\nInstall = R.Install,, R, 1.0, QDL\\R\n");
    EXPECT_EQ(ReadProductInf("D:\\SETUP\\r.inf", list), 1);
    EXPECT_EQ(static_cast<ProductRecord*>(list->GoTo(3, 1))->Group, 2u);
    EXPECT_EQ(ReadProductInf("D:\\SETUP\\r.inf", list), 0); // nothing new
    EXPECT_EQ(ReadProductInf("D:\\SETUP\\none.inf", list), 0);
    List_ClearAll(list);
}

TEST(ProductCatalogue, TargetPathsAreCompleted) {
    SetupWorld world;
    const struct {
        const char* manufacturer;
        const char* dest;
        const char* expected;
        uint32_t group = 0;
        uint32_t flags = 0;
        bool installed = false;
    } cases[] = {
        {"Programme\\QDL", "", "C:\\Programme\\QDL"},
        {"QDL\\", "\\Bin", "C:\\QDL\\Bin"},
        {"D:\\Abs", "Sub", "D:\\Abs"},
        {"QDL", "E:\\Direct", "E:\\Direct"},
        {"QDL", "\\\\srv\\share", "\\\\srv\\share"},
        // A sub-product goes with its main product, unless it is installed
        // already (or an update) or its Group has no main product before it.
        {"QDL\\Main", "Bin", "C:\\QDL\\Main\\Bin", 1, INSF_SELECTED},
        {"QDL\\Sub", "", "C:\\QDL\\Main\\Bin", 1, INSF_SUBPRODUCT},
        {"E:\\Here", "", "C:\\QDL\\Main\\Bin", 1, INSF_SUBPRODUCT | INSF_RADIO},
        {"D:\\Installed", "", "D:\\Installed", 1, INSF_SUBPRODUCT, true},
        {"D:\\Update", "", "D:\\Update", 1, INSF_SUBPRODUCT | INSF_UPDATE},
        {"QDL\\Alone", "", "C:\\QDL\\Alone", 2, INSF_SUBPRODUCT},
    };
    auto* list = new ProductList;
    for (const auto& c : cases) {
        ProductRecord r{};
        std::strcpy(r.ManufacturerPath, c.manufacturer);
        std::strcpy(r.DestPath, c.dest);
        r.Group = c.group;
        r.InstallFlags = r.OrigFlags = c.flags;
        r.Installed = c.installed;
        list->Append(r);
    }
    CompleteTargetPaths(list);
    for (int32_t i = 1; i <= list->Count(); ++i) {
        const auto* p = static_cast<ProductRecord*>(list->GoTo(i, 1));
        EXPECT_STREQ(p->ManufacturerPath, cases[i - 1].expected);
        EXPECT_STREQ(p->DestPath, "");
    }
    List_ClearAll(list);
}

TEST(ProductCatalogue, VersionsCompareAcrossTheirForms) {
    const struct {
        const char* a;
        const char* b;
        int expected;
    } cases[] = {
        {"1.2.3.4", "1.2.3.4 ", 0},
        {"v1.2(rev.03)b004", "v1.2 (rev.03)b005", -1},
        {"v2.10(rev.03)b007", "2.10.3.7", 0},
        {"2.0", "1.9.9.9", 1},
        {"1.10.0.0", "1.9.0.0", 1},
        {"V1.0", "v1.0", 0}, // equal ignoring case
        {"junk", "0.0.0.0", 0},
        {nullptr, "9.0", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompareVersionInts(c.a, c.b), c.expected) << (c.a ? c.a : "null") << " / " << c.b;
    int v[4];
    GetVersionInts("v2.10 (rev.03)b007", &v[0], &v[1], &v[2], &v[3]);
    EXPECT_EQ(std::vector<int>(v, v + 4), (std::vector<int>{2, 10, 3, 7}));
}

// Drives C: and D: lie on one file system here, E: on another; what the
// products need is summed per file system.
TEST(ProductCatalogue, RequiredSpaceIsSummedPerFileSystem) {
    SetupWorld world;
    std::strcpy(ls::setup::Run().programDir, "D:\\SETUP");
    // Every file counts in whole units of 4096 bytes.
    SetupWorld::Write("D:\\SETUP\\DISK1\\one.bin", std::string(5000, 'a'));
    SetupWorld::Write("D:\\SETUP\\DISK1\\two.bin", std::string(100, 'b'));
    SetupWorld::WriteInf("s.inf", "[AppSetup]\n"
                                  "Install = E.Install,, OnE, 1.0, E:\\Big, DISK1,, 1\n"
                                  "Install = C.Install,, OnD, 1.0, D:\\One, DISK1,, 1\n"
                                  "Install = C.Install,, OnC, 1.0, C:\\Two, DISK1,, 1\n"
                                  "Install = C.Install,, Nowhere, 1.0, \\\\server\\x, DISK1,, 1\n"
                                  "[E.Install]\nCopyFiles = Files\n[C.Install]\nCopyFiles = Files\n"
                                  "[Files]\none.bin\ntwo.bin\n");
    auto* list = new ProductList;
    ReadProductInf("D:\\SETUP\\s.inf", list);
    ASSERT_EQ(list->Count(), 4);
    EXPECT_EQ(GetProductSpaceRequired(static_cast<ProductRecord*>(list->GoTo(1, 1))), 12288u);
    static uint64_t sFreeOnDrives = 20000;
    auto freeSpace = [](const std::string& path, ls::platform::FileSystemSpace& space) {
        if (path[0] == '\\') return false; // a network path: no file system to tell
        space.id = path[0] == 'E' ? 2 : 1;
        space.freeBytes = path[0] == 'E' ? 1u << 30 : sFreeOnDrives;
        return true;
    };
    const std::vector<VolumeSpace> volumes = RequiredSpaceByVolume(list, freeSpace);
    ASSERT_EQ(volumes.size(), 2u);
    EXPECT_EQ(volumes[0].fileSystem, 2u);
    EXPECT_EQ(volumes[0].required, 12288u);
    EXPECT_STREQ(volumes[1].first->Product, "OnD");
    EXPECT_EQ(volumes[1].required, 24576u);
    // D: and C: have room for each product alone but not for both: the
    // first product on that file system is named.
    const ProductRecord* short1 = FindVolumeShortOfSpace(list, freeSpace);
    ASSERT_NE(short1, nullptr);
    EXPECT_STREQ(short1->Product, "OnD");
    sFreeOnDrives = 24576;
    EXPECT_EQ(FindVolumeShortOfSpace(list, freeSpace), nullptr);
    List_ClearAll(list);
}

TEST(ProductCatalogue, LinesThatCannotBeAProductAreNotOffered) {
    SetupWorld world;
    const std::string longField(260, 'x');
    const std::string longName(256, 'n');
    const std::string longPath = std::string(200, 'p') + ", DISK1, " + std::string(70, 't');
    // clang-format off
    SetupWorld::WriteInf("a.inf", "[AppSetup]\nInstall = S,, Good, 1.0, QDL\\Good,,, 1\n"
                                  "Install = S,, , 1.0, QDL\\Empty,,, 1\n"
                                  "Install = S,, Back\\Slash, 1.0, QDL\\B,,, 1\n"
                                  "Install = S,, " + longName + ", 1.0, QDL\\L,,, 1\n"
                                  "Install = S,, good, 1.0, QDL\\Case,,, 1\n"
                                  "Install = S,, Wide, 1.0, " + longField + ",,, 1\n"
                                  "Install = S,, Deep, 1.0, " + longPath + ", 1\n");
    // clang-format on
    SetupWorld::WriteInf("b.inf", "[AppSetup]\nInstall = S,, GOOD, 2.0, QDL\\Other,,, 1\n");
    ProductList list;
    BuildProductCatalogue("D:\\SETUP", &list);
    CompleteTargetPaths(&list);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_STREQ(static_cast<ProductRecord*>(list.GoTo(1, 1))->Product, "Good");
    EXPECT_EQ(ls::setup::Run().offeredProducts, 1);
    const struct {
        const char* product;
        unsigned field;
        const char* why;
        const char* inf;
    } kDropped[] = {
        {"", 3, "is empty", "a.inf"},
        {"Back\\Slash", 3, "holds a backslash", "a.inf"},
        {"good", 3, "names a product offered before", "a.inf"},
        {"GOOD", 3, "names a product offered before", "b.inf"},
        {"Wide", 5, "does not fit 259 characters", "a.inf"},
    };
    for (const auto& d : kDropped) {
        char line[600];
        std::snprintf(line, sizeof line, "ReadProductInf(D:\\SETUP\\%s): Install line of %s: field %u %s, not offered",
                      d.inf, d.product, d.field, d.why);
        EXPECT_TRUE(world.Traced(line)) << line;
    }
    EXPECT_TRUE(world.Traced("ReadProductInf(D:\\SETUP\\a.inf): Install line of " + longName +
                             ": field 3 exceeds the registry's key-name limit, not offered"));
    const std::string deep = "C:\\" + std::string(200, 'p') + "\\" + std::string(70, 't');
    EXPECT_TRUE(world.Traced("CompleteTargetPaths: the target of Deep (a.inf, " + deep +
                             ") does not fit 259 characters, not offered"));
    List_RemoveAll(&list);
}

TEST(ProductCatalogue, IncludesThatIncludeEachOtherEnd) {
    SetupWorld world;
    SetupWorld::WriteInf(
        "a.inf", "[Includes]\nInclude = b.inf\nInclude = a.inf\n[AppSetup]\nInstall = S,, A, 1.0, QDL\\A,,, 1\n");
    SetupWorld::WriteInf("b.inf", "[Includes]\nInclude = a.inf\n[AppSetup]\nInstall = S,, B, 1.0, QDL\\B,,, 1\n");
    ProductList list;
    BuildProductCatalogue("D:\\SETUP", &list);
    // a.inf offers A and B; b.inf then offers both again, dropped as duplicates.
    ASSERT_EQ(list.Count(), 2);
    EXPECT_STREQ(static_cast<ProductRecord*>(list.GoTo(1, 1))->Product, "A");
    EXPECT_STREQ(static_cast<ProductRecord*>(list.GoTo(2, 1))->Product, "B");
    List_RemoveAll(&list);
}

TEST(ProductCatalogue, InfsThatIncludeEachOtherAreReadOnce) {
    SetupWorld world;
    constexpr int kFiles = 30;
    auto name = [](int i) { return "i" + std::to_string(i) + ".inf"; };
    for (int i = 0; i < kFiles; ++i) {
        std::string text = "[Includes]\n";
        for (int j = 0; j < kFiles; ++j)
            if (j != i) text += "Include = " + name(j) + "\n";
        SetupWorld::WriteInf(name(i),
                             text + "[AppSetup]\nInstall = S,, P" + std::to_string(i) + ", 1.0, QDL\\P,,, 1\n");
    }
    ProductList list;
    BuildProductCatalogue("D:\\SETUP", &list);
    // The first INF read offers every product; each file was read once however often it was included.
    EXPECT_EQ(list.Count(), kFiles);
    EXPECT_EQ(ls::setup::Run().infFiles.FilesRead(), size_t(kFiles));
    List_RemoveAll(&list);
}

// INFs whose includes run into each other share their walks over one
// catalogue build; what the catalogue offers and traces is what reading
// each INF on its own with all its includes gives: chains joined at their
// middle, strings of the INF read first, missing and unreadable includes,
// an include named by a string, two includes, cycles, a file naming itself,
// an include of strings alone.
TEST(ProductCatalogue, SharedIncludeWalksOfferAndTraceWhatEachInfReadAloneDoes) {
    // clang-format off
    auto write = [] {
        SetupWorld::WriteInf("a.inf", "[Includes]\nInclude = b.inf\n[AppSetup]\nInstall = S,, A, 1.0, QDL\\A,,, 1\n");
        SetupWorld::WriteInf("b.inf", "[Includes]\nInclude = missing.inf\nInclude = c.inf\n[Strings]\nwho = \"B of b\"\n"
                                      "[AppSetup]\nInstall = S,, %who%, 1.0, QDL\\B,,, 1\n");
        SetupWorld::WriteInf("c.inf", "[Includes]\nInclude = broken.inc\nInclude = c.inf\n[Strings]\nwho = \"B of c\"\n"
                                      "[AppSetup]\nInstall = S,, A, 2.0, QDL\\A2,,, 1\nInstall = S,, a, 1.0, QDL\\a,,, 1\n");
        SetupWorld::Write("D:\\SETUP\\broken.inc", "[Includes]\nInclude = a.inf\n"); // no signature
        SetupWorld::WriteInf("d.inf", "[Strings]\nnext = c.inf\n[Includes]\nInclude = p.inf\n"
                                      "[AppSetup]\nInstall = S,, D, 1.0, QDL\\D,,, 1\n");
        SetupWorld::WriteInf("p.inf", "[Strings]\nnext = f.inf\n[Includes]\nInclude = %next%\n");
        SetupWorld::WriteInf("e.inf", "[Includes]\nInclude = f.inf\nInclude = g.inf\n");
        SetupWorld::WriteInf("f.inf", "[AppSetup]\nInstall = S,, %who%, 1.0, QDL\\F,,, 1\n");
        SetupWorld::WriteInf("g.inf", "[Includes]\nInclude = e.inf\n[Strings]\nwho = \"F of g\"\n");
        SetupWorld::WriteInf("h.inf", "[Strings]\nwho = \"B of h\"\n[Includes]\nInclude = a.inf\n");
        SetupWorld::WriteInf("i.inf", "[Includes]\nInclude = j.inf\n[AppSetup]\nInstall = S,, I, 1.0, QDL\\I,,, 1\n");
        SetupWorld::WriteInf("j.inf", "[Includes]\nInclude = i.inf\nInclude = c.inf\n");
        SetupWorld::WriteInf("k.inf", "[Includes]\nInclude = k.inf\nInclude = b.inf\n[Strings]\nwho = \"B of k\"\n");
        SetupWorld::WriteInf("l.inf", "[Includes]\nInclude = m.inf\n[AppSetup]\nInstall = S,, %who%, 1.0, QDL\\L,,, 1\n");
        SetupWorld::WriteInf("m.inf", "[Strings]\nwho = \"L of m\"\n");
    };
    // clang-format on
    // The trace of the catalogue's INFs and the list it ends with.
    auto traced = [](const SetupWorld& world) {
        std::vector<std::string> lines;
        for (const std::string& l : world.lines)
            if (l.find("BuildProductCatalogue") == std::string::npos) lines.push_back(l);
        return lines;
    };
    std::vector<std::string> alone;
    {
        SetupWorld world;
        write();
        ProductList list;
        for (const ls::platform::DirEntry& e : ls::platform::ListDirectory("D:\\SETUP"))
            if (e.name.ends_with(".inf")) ReadProductInf(("D:\\SETUP\\" + e.name).c_str(), &list);
        ReadInstalledProducts(kInstall, &list);
        ShowComponentList("TEST", &list);
        alone = traced(world);
        List_RemoveAll(&list);
    }
    SetupWorld world;
    write();
    ProductList list;
    BuildProductCatalogue("D:\\SETUP", &list);
    EXPECT_EQ(traced(world), alone);
    std::vector<std::string> offered;
    for (const ProductRecord& r : Entries(&list)) offered.push_back(std::string(r.Product) + " " + r.InfFile);
    const std::vector<std::string> expected = {"A a.inf",      "B of b a.inf", "D d.inf",
                                               "F of g e.inf", "%who% f.inf",  "B of h h.inf",
                                               "I i.inf",      "B of k k.inf", "L of m l.inf"};
    EXPECT_EQ(offered, expected);
    List_RemoveAll(&list);
}
