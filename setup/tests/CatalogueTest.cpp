#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "ProductCatalogue.h"
#include "ReadBack.h"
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

namespace {

// What a build leaves: the trace of its INFs, the products offered (name and
// INF) and the refusal the summary names.
struct Built {
    std::vector<std::string> trace;
    std::vector<std::string> offered;
    std::string refusal;
};

// A ladder of INFs a00.inf, a01.inf, ...: each includes the next and
// common.inc, by name or through strings of its own (the next by a key of
// its own, common.inc by a key every INF defines alike); more(i) is added
// to INF i.
void WriteLadder(int rungs, bool strings, const std::function<std::string(int)>& more) {
    auto name = [](int i) {
        char text[16];
        std::snprintf(text, sizeof text, "a%02d.inf", i);
        return std::string(text);
    };
    SetupWorld::WriteInf("common.inc", "[Strings]\nwho = \"W of common\"\n");
    for (int i = 0; i < rungs; ++i) {
        const std::string next = std::to_string(i + 1);
        std::string body;
        if (strings) {
            body = "[Strings]\ncommon = common.inc\n";
            if (i + 1 < rungs) body += "next" + next + " = " + name(i + 1) + "\n";
            body += "[Includes]\n";
            if (i + 1 < rungs) body += "Include = %next" + next + "%\n";
            body += "Include = %common%\n";
        } else {
            body = "[Includes]\n";
            if (i + 1 < rungs) body += "Include = " + name(i + 1) + "\n";
            body += "Include = common.inc\n";
        }
        SetupWorld::WriteInf(name(i), body + more(i));
    }
}

// Builds the catalogue of the INFs `write` makes: shared, as
// BuildProductCatalogue does, or each INF read alone with the walk of its
// own, in the same order. `hook` sees every trace line as it is made.
Built BuildCatalogue(const std::function<void()>& write, bool shared,
                     const std::function<void(const std::string&)>& hook = nullptr) {
    SetupWorld world;
    write();
    struct Sink {
        SetupWorld* world;
        const std::function<void(const std::string&)>* hook;
    } sink{&world, &hook};
    ls::setup::SetDebugSink(
        [](const char* line, void* context) {
            auto* s = static_cast<Sink*>(context);
            s->world->lines.push_back(line);
            if (*s->hook) (*s->hook)(line);
        },
        &sink);
    ProductList list;
    if (shared) {
        BuildProductCatalogue("D:\\SETUP", &list);
    } else {
        for (const ls::platform::DirEntry& e : ls::test::Entries("D:\\SETUP"))
            if (e.name.ends_with(".inf")) ReadProductInf(("D:\\SETUP\\" + e.name).c_str(), &list);
        ReadInstalledProducts(kInstall, &list);
        ShowComponentList("TEST", &list);
    }
    Built built;
    for (const std::string& l : world.lines)
        if (l.find("BuildProductCatalogue") == std::string::npos) built.trace.push_back(l);
    for (const ProductRecord& r : Entries(&list)) built.offered.push_back(std::string(r.Product) + " " + r.InfFile);
    const CatalogueRefusal& refusal = ls::setup::Run().catalogueRefusal;
    built.refusal = std::to_string(refusal.text) + " " + refusal.inf;
    List_RemoveAll(&list);
    return built;
}

} // namespace

// INFs whose includes run into each other share their walks over one
// catalogue build; what the catalogue offers and traces is what reading
// each INF on its own with all its includes gives, whatever the shape of
// the includes.
TEST(ProductCatalogue, SharedIncludeWalksOfferAndTraceWhatEachInfReadAloneDoes) {
    // The ladder's offer: a00.inf to a03.inf reach common.inc before
    // a05.inf and read its %who% with common.inc's strings; a04.inf names
    // a05.inf before common.inc and reads a05.inf's. Every INF up to
    // a08.inf traces the append of broken.inc that fails.
    const auto ladder = [](int i) {
        if (i == 0) return std::string("[AppSetup]\nInstall = S,, A0, 1.0, QDL\\A0,,, 1\n");
        if (i == 5)
            return std::string("[Strings]\nwho = \"W of a05\"\n[AppSetup]\nInstall = S,, %who%, 1.0, QDL\\W,,, 1\n");
        if (i == 8) return std::string("[Includes]\nInclude = broken.inc\n");
        return std::string();
    };
    // The same with a product of its own in every rung (R5 before a05.inf's
    // %who%): a00.inf offers them all, a04.inf "W of a05" again.
    const auto rungs = [&ladder](int i) {
        return "[AppSetup]\nInstall = S,, R" + std::to_string(i) + ", 1.0, QDL\\R,,, 1\n" + (i == 0 ? "" : ladder(i));
    };
    const auto broken = [] { SetupWorld::Write("D:\\SETUP\\broken.inc", "[Includes]\nInclude = a00.inf\n"); };
    const struct {
        const char* name;
        std::function<void()> write;
        std::vector<std::string> offered;
    } cases[] = {
        // clang-format off
        {"chains joined at their middle, strings of the INF read first, missing and unreadable includes, an include "
         "named by a string, two includes, cycles, a file naming itself, an include of strings alone",
         [] {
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
         },
         {"A a.inf", "B of b a.inf", "D d.inf", "F of g e.inf", "%who% f.inf", "B of h h.inf", "I i.inf",
          "B of k k.inf", "L of m l.inf"}},
        {"the ladder: each INF includes the next and a file they share",
         [&] { WriteLadder(12, false, ladder); broken(); },
         {"A0 a00.inf", "W of common a00.inf", "W of a05 a04.inf"}},
        {"the ladder named through strings",
         [&] { WriteLadder(12, true, ladder); broken(); },
         {"A0 a00.inf", "W of common a00.inf", "W of a05 a04.inf"}},
        {"the ladder with a product in every rung",
         [&] { WriteLadder(12, false, rungs); broken(); },
         {"R0 a00.inf", "R1 a00.inf", "R2 a00.inf", "R3 a00.inf", "R4 a00.inf", "R5 a00.inf", "W of common a00.inf",
          "R6 a00.inf", "R7 a00.inf", "R8 a00.inf", "R9 a00.inf", "R10 a00.inf", "R11 a00.inf", "W of a05 a04.inf"}},
        // other.inf reaches right.inc before left.inc, top.inf the other way
        // round; bottom.inc leads back to top.inf.
        {"a diamond with a cycle through the file at its foot",
         [] {
             SetupWorld::WriteInf("top.inf", "[Includes]\nInclude = left.inc\nInclude = right.inc\n"
                                             "[AppSetup]\nInstall = S,, %side%, 1.0, QDL\\T,,, 1\n");
             SetupWorld::WriteInf("left.inc", "[Includes]\nInclude = bottom.inc\n[Strings]\nside = Left\n");
             SetupWorld::WriteInf("right.inc", "[Includes]\nInclude = bottom.inc\n[Strings]\nside = Right\n");
             SetupWorld::WriteInf("bottom.inc", "[Includes]\nInclude = top.inf\n"
                                                "[AppSetup]\nInstall = S,, Bottom %side%, 1.0, QDL\\B,,, 1\n");
             SetupWorld::WriteInf("other.inf", "[Includes]\nInclude = right.inc\nInclude = left.inc\n"
                                               "[AppSetup]\nInstall = S,, Other, 1.0, QDL\\O,,, 1\n");
         },
         {"Other other.inf", "Bottom Right other.inf", "Right other.inf", "Left top.inf", "Bottom Left top.inf"}},
        // shared.inc names %extra%, which s1.inf and s2.inf define each its
        // own way; in s3.inf's walk nothing defines it, and the name as
        // written is a file too.
        {"a shared include whose strings change what it includes",
         [] {
             SetupWorld::WriteInf("s1.inf", "[Strings]\nextra = x1.inc\n[Includes]\nInclude = shared.inc\n");
             SetupWorld::WriteInf("s2.inf", "[Strings]\nextra = x2.inc\n[Includes]\nInclude = shared.inc\n");
             SetupWorld::WriteInf("s3.inf", "[Includes]\nInclude = shared.inc\n[AppSetup]\nInstall = S,, S3, 1.0, QDL\\S3,,, 1\n");
             SetupWorld::WriteInf("shared.inc", "[Includes]\nInclude = %extra%\n");
             SetupWorld::WriteInf("x1.inc", "[AppSetup]\nInstall = S,, X1, 1.0, QDL\\X1,,, 1\n");
             SetupWorld::WriteInf("x2.inc", "[AppSetup]\nInstall = S,, X2, 1.0, QDL\\X2,,, 1\n");
             SetupWorld::WriteInf("%extra%", "[AppSetup]\nInstall = S,, Literal, 1.0, QDL\\L,,, 1\n");
         },
         {"X1 s1.inf", "X2 s2.inf", "S3 s3.inf", "Literal s3.inf"}},
        // names.inc defines what n1.inf and n2.inf include after it; n3.inf
        // names it before names.inc joins, when the name stays as written.
        {"strings of a file included before decide what a later include names",
         [] {
             SetupWorld::WriteInf("names.inc", "[Strings]\ntarget1 = t1.inc\ntarget2 = t2.inc\n");
             SetupWorld::WriteInf("n1.inf", "[Includes]\nInclude = names.inc\nInclude = %target1%\n");
             SetupWorld::WriteInf("n2.inf", "[Includes]\nInclude = names.inc\nInclude = %TARGET2%\n");
             SetupWorld::WriteInf("n3.inf", "[Includes]\nInclude = %target1%\nInclude = names.inc\n");
             SetupWorld::WriteInf("t1.inc", "[AppSetup]\nInstall = S,, T1, 1.0, QDL\\T1,,, 1\n");
             SetupWorld::WriteInf("t2.inc", "[AppSetup]\nInstall = S,, T2, 1.0, QDL\\T2,,, 1\n");
         },
         {"T1 n1.inf", "T2 n2.inf"}},
        // m.inf names itself, dup.inc twice and in another case, a missing
        // file, a folder and a file over 4 MiB, which dup.inc names too:
        // each append of those two fails and is traced, for n.inf too.
        {"files included twice, a file naming itself, missing, unreadable and oversized includes",
         [] {
             SetupWorld::WriteInf("m.inf", "[Includes]\nInclude = m.inf\nInclude = dup.inc\nInclude = DUP.INC\n"
                                           "Include = missing.inc\nInclude = folder.inc\nInclude = big.inc\nInclude = dup.inc\n");
             SetupWorld::WriteInf("dup.inc", "[Includes]\nInclude = big.inc\n[AppSetup]\nInstall = S,, Dup, 1.0, QDL\\D,,, 1\n");
             SetupWorld::WriteInf("n.inf", "[Includes]\nInclude = dup.inc\n[AppSetup]\nInstall = S,, N, 1.0, QDL\\N,,, 1\n");
             ls::platform::MakeDirectories("D:\\SETUP\\folder.inc");
             SetupWorld::WriteInf("big.inc", std::string(4 * 1024 * 1024, ';'));
         },
         {"Dup m.inf", "N n.inf"}},
        // clang-format on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Built alone = BuildCatalogue(c.write, false);
        const Built shared = BuildCatalogue(c.write, true);
        EXPECT_EQ(shared.trace, alone.trace);
        EXPECT_EQ(shared.refusal, alone.refusal);
        EXPECT_EQ(shared.offered, alone.offered);
        EXPECT_EQ(shared.offered, c.offered);
    }
}

// A file that the walk of an INF read before took in changes before the
// next INF is read: the next reads it as it is now. m.inc is rewritten in
// place, of the same size, its time moved on by a nanosecond; z.inf then
// reaches y.inc instead of n.inc.
TEST(ProductCatalogue, AFileChangedWhileTheCatalogueIsBuiltIsReadAsItIsNow) {
    const auto write = [] {
        SetupWorld::WriteInf("a.inf", "[Includes]\nInclude = m.inc\n[AppSetup]\nInstall = S,, A, 1.0, QDL\\A,,, 1\n");
        SetupWorld::WriteInf("m.inc", "[Includes]\nInclude = n.inc\n");
        SetupWorld::WriteInf("n.inc", "[AppSetup]\nInstall = S,, N, 1.0, QDL\\N,,, 1\n");
        SetupWorld::WriteInf("y.inc", "[AppSetup]\nInstall = S,, Y, 1.0, QDL\\Y,,, 1\n");
        SetupWorld::WriteInf("z.inf", "[Includes]\nInclude = m.inc\n");
    };
    const auto rewrite = [](const std::string& line) {
        if (line != "<ReadProductInf(D:\\SETUP\\a.inf) -> 1") return;
        const std::string host = ls::platform::ToHostPath("D:\\SETUP\\m.inc");
        struct stat before;
        ASSERT_EQ(::stat(host.c_str(), &before), 0);
        const std::string text = "[Version]\nSignature=\"$Chicago$\"\n[Includes]\nInclude = y.inc\n";
        ASSERT_EQ(uint64_t(before.st_size), text.size());
        const int fd = ::open(host.c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, text.data(), text.size(), 0), ssize_t(text.size()));
        timespec times[2] = {before.st_atim, before.st_mtim};
        times[1].tv_nsec = (times[1].tv_nsec + 1) % 1000000000;
        ASSERT_EQ(::futimens(fd, times), 0);
        ::close(fd);
    };
    const Built alone = BuildCatalogue(write, false, rewrite);
    const Built shared = BuildCatalogue(write, true, rewrite);
    EXPECT_EQ(shared.trace, alone.trace);
    EXPECT_EQ(shared.offered, alone.offered);
    EXPECT_EQ(shared.offered, (std::vector<std::string>{"A a.inf", "N a.inf", "Y z.inf"}));
}

// However many INFs a ladder has, each of its files is read once and looked
// up a bounded number of times per catalogue build: for the INF itself, for
// its name when first met, and for what a walk appends (where every rung
// offers a product, the first INF appends them all; the others add nothing).
TEST(ProductCatalogue, TheWalksOfALadderLookAtEachFileABoundedNumberOfTimes) {
    constexpr int kRungs = 100;
    const struct {
        const char* name;
        bool strings;
        bool everyRung; // offers a product
    } cases[] = {{"named as they are", false, false},
                 {"named through strings", true, false},
                 {"every rung with a product", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetupWorld world;
        WriteLadder(kRungs, c.strings, [&c](int i) {
            return i == 0 || c.everyRung ? "[AppSetup]\nInstall = S,, A" + std::to_string(i) + ", 1.0, QDL\\A,,, 1\n"
                                         : std::string();
        });
        ProductList list;
        BuildProductCatalogue("D:\\SETUP", &list);
        EXPECT_EQ(list.Count(), c.everyRung ? kRungs : 1);
        EXPECT_EQ(ls::setup::Run().infFiles.FilesRead(), size_t(kRungs + 1));
        EXPECT_LE(ls::setup::Run().infFiles.Lookups(), size_t(4 * (kRungs + 1)));
        List_RemoveAll(&list);
    }
}

// Folders of INFs made at random from a seed (includes by name and through
// strings, strings defined alike or apart, products named through strings,
// missing, folder, cyclic and linked includes, a file rewritten in place
// while the catalogue is built): the shared walks give each the trace, the
// offer and the refusal that each INF read alone gives.
TEST(ProductCatalogue, RandomFoldersOfIncludesGiveWhatEachInfReadAloneDoes) {
    const struct {
        const char* name;
        int seeds;
        int files;   // at most, beside the INF every folder has
        bool agree;  // the strings of one key mostly name the same file
        bool change; // a file rewritten after the first INF is read
    } cases[] = {{"plain", 200, 8, false, false},
                 {"strings alike", 100, 8, true, false},
                 {"a file changed", 100, 8, false, true},
                 {"larger", 30, 20, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int seed = 0; seed < c.seeds; ++seed) {
            std::mt19937 rng{unsigned(seed)};
            auto pick = [&](int n) { return int(rng() % unsigned(n)); };
            const int n = 2 + pick(c.files);
            std::vector<std::string> names;
            for (int i = 0; i < n; ++i)
                names.push_back("f" + std::to_string(i) + (i == 0 || pick(2) ? ".inf" : ".inc"));
            std::vector<std::string> pool = names;
            for (const char* other : {"missing.inc", "bad.inc", "dir.inc", "F1.INC", "lnk.inc"}) pool.push_back(other);
            auto any = [&] { return pool[size_t(pick(int(pool.size())))]; };
            std::vector<std::string> bodies;
            for (int i = 0; i < n; ++i) {
                std::string strings = "[Strings]\n", includes = "[Includes]\n", setup = "[AppSetup]\n";
                for (int s = pick(3); s > 0; --s) {
                    const int k = pick(4);
                    if (k == 3) strings += "who = W" + std::to_string(pick(3)) + "\n";
                    else if (c.agree && pick(5))
                        strings += "k" + std::to_string(k) + " = " + pool[size_t(k * 3 + seed) % pool.size()] + "\n";
                    else strings += "k" + std::to_string(k) + " = " + any() + "\n";
                }
                for (int l = pick(4); l > 0; --l) {
                    const int r = pick(10);
                    if (r < 6) includes += "Include = " + any() + "\n";
                    else includes += std::string("Include = %") + (r < 9 ? "k" : "K") + std::to_string(pick(3)) + "%\n";
                }
                if (pick(2)) {
                    const int p = pick(6);
                    const std::string product = p < 4 ? "P" + std::to_string(p) : p == 4 ? "%who%" : "%k0%";
                    setup += "Install = S,, " + product + ", 1.0, QDL\\X,,, 1\n";
                }
                bodies.push_back(pick(2) ? strings + includes + setup : includes + setup + strings);
            }
            const auto write = [&] {
                for (int i = 0; i < n; ++i) SetupWorld::WriteInf(names[size_t(i)], bodies[size_t(i)]);
                SetupWorld::Write("D:\\SETUP\\bad.inc", "[Includes]\nInclude = f0.inf\n");
                ls::platform::MakeDirectories("D:\\SETUP\\dir.inc");
                const std::string last = ls::platform::ToHostPath("D:\\SETUP\\" + names.back());
                ASSERT_EQ(::symlink(last.c_str(), ls::platform::ToHostPath("D:\\SETUP\\lnk.inc").c_str()), 0);
            };
            const size_t victim = size_t(pick(n));
            std::string newBody = bodies[size_t(pick(n))];
            if (pick(2)) newBody += "[Includes]\nInclude = " + any() + "\n";
            const std::string trigger = "<ReadProductInf(D:\\SETUP\\" + names[0];
            bool changed = false;
            const auto change = [&](const std::string& line) {
                if (!c.change || changed || line.rfind(trigger, 0) != 0) return;
                changed = true;
                const std::string host = ls::platform::ToHostPath("D:\\SETUP\\" + names[victim]);
                struct stat before;
                ASSERT_EQ(::stat(host.c_str(), &before), 0);
                SetupWorld::WriteInf(names[victim], newBody);
                timespec times[2] = {before.st_atim, before.st_mtim};
                times[1].tv_sec += 1;
                ASSERT_EQ(::utimensat(AT_FDCWD, host.c_str(), times, 0), 0);
            };
            const Built alone = BuildCatalogue(write, false, change);
            changed = false;
            const Built shared = BuildCatalogue(write, true, change);
            ASSERT_EQ(shared.trace, alone.trace) << "seed " << seed;
            ASSERT_EQ(shared.offered, alone.offered) << "seed " << seed;
            ASSERT_EQ(shared.refusal, alone.refusal) << "seed " << seed;
        }
    }
}
