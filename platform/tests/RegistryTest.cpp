#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "DrivePaths.h"
#include "File.h"
#include "ReadBack.h"
#include "Registry.h"
#include "StepChild.h"
#include "TempFiles.h"

using ls::platform::Registry;
using ls::platform::RegKey;
using ls::platform::RegStatus;
using ls::platform::RegType;

namespace {

int Mode(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

} // namespace

TEST(Registry, KeysAndValuesAnyCaseAcrossObjects) {
    ls::test::TempDir dir;
    Registry reg(dir.File("root"));
    {
        RegKey k;
        ASSERT_TRUE(k.Create(reg, "HKEY_LOCAL_MACHINE\\SOFTWARE\\CAPI20\\0001"));
        ASSERT_TRUE(k.SetString("DeviceName", "CAPI201"));
        ASSERT_TRUE(k.SetDword("Count", 0x01020304));
        ASSERT_TRUE(k.SetString("Path", "%SystemRoot%\\x", RegType::kExpandString));
    }
    RegKey k;
    ASSERT_TRUE(k.Open(reg, "hkey_local_machine\\software\\capi20\\0001"));
    std::string text;
    ASSERT_TRUE(k.GetString("devicename", text));
    EXPECT_EQ(text, "CAPI201");
    ASSERT_TRUE(k.GetString("PATH", text));
    EXPECT_EQ(text, "%SystemRoot%\\x");
    uint32_t v = 0;
    ASSERT_TRUE(k.GetDword("count", v));
    EXPECT_EQ(v, 0x01020304u);
    EXPECT_FALSE(k.GetString("Count", text));  // a DWORD is no string
    EXPECT_FALSE(k.GetDword("DeviceName", v)); // and a string no DWORD
    EXPECT_FALSE(k.GetString("Missing", text));

    // The system's query: size first, a short buffer is refused whole.
    size_t size = 0;
    RegType type;
    EXPECT_EQ(k.QueryValue("DeviceName", &type, nullptr, &size), RegStatus::kOk);
    EXPECT_EQ(type, RegType::kString);
    EXPECT_EQ(size, 8u); // with the NUL
    char small[4] = "abc";
    size = sizeof small;
    EXPECT_EQ(k.QueryValue("DeviceName", nullptr, small, &size), RegStatus::kMoreData);
    EXPECT_EQ(size, 8u);
    EXPECT_STREQ(small, "abc");
    EXPECT_EQ(k.QueryValue("Missing", nullptr, nullptr, nullptr), RegStatus::kNotFound);

    // A value written under another spelling replaces the same value.
    ASSERT_TRUE(k.SetString("DEVICENAME", "CAPI202"));
    EXPECT_EQ(ls::test::ValueNames(k), (std::vector<std::string>{"Count", "DeviceName", "Path"}));
    ASSERT_TRUE(k.DeleteValue("path"));
    EXPECT_FALSE(k.HasValue("Path"));
    // Several values in one write, one of them over a value of another spelling.
    ASSERT_TRUE(k.SetValues({{"Added", RegType::kString, std::string("new\0", 4)},
                             {"COUNT", RegType::kDword, std::string("\x05\0\0\0", 4)}}));
    EXPECT_EQ(ls::test::ValueNames(k), (std::vector<std::string>{"Added", "Count", "DeviceName"}));
    ASSERT_TRUE(k.GetDword("count", v));
    EXPECT_EQ(v, 5u);
    ASSERT_TRUE(k.GetString("added", text));
    EXPECT_EQ(text, "new");

    RegKey missing;
    EXPECT_FALSE(missing.Open(reg, "HKEY_LOCAL_MACHINE\\SOFTWARE\\Nothing"));
    EXPECT_FALSE(missing.IsOpen());
}

TEST(Registry, SortedEnumerationAndAwkwardNames) {
    ls::test::TempDir dir;
    Registry reg(dir.File("root"));
    RegKey base;
    ASSERT_TRUE(base.Create(reg, "HKEY_LOCAL_MACHINE\\T"));
    for (const char* name : {"beta", "Alpha", "gamma/delta", ".hidden", "..", "with space", "ALPHA2"}) {
        RegKey k;
        ASSERT_TRUE(k.Create(base, name)) << name;
    }
    RegKey again;
    ASSERT_TRUE(again.Create(base, "alpha")); // exists already under another spelling
    EXPECT_EQ(base.SubkeyNames(),
              (std::vector<std::string>{"..", ".hidden", "Alpha", "ALPHA2", "beta", "gamma/delta", "with space"}));
    std::string name;
    ASSERT_TRUE(base.EnumKey(6, name));
    EXPECT_EQ(name, "with space");
    EXPECT_FALSE(base.EnumKey(7, name));

    RegKey slash;
    ASSERT_TRUE(slash.Open(base, "GAMMA/DELTA"));
    ASSERT_TRUE(slash.SetString("v", "1"));
    // Nothing was made outside the key: the slash is part of one name.
    EXPECT_EQ(base.SubkeyNames().size(), 7u);

    RegKey hidden;
    EXPECT_TRUE(hidden.Open(base, ".hidden")); // as spelt and stored escaped
    EXPECT_TRUE(hidden.Open(base, ".HIDDEN"));

    RegKey child;
    ASSERT_TRUE(child.Create(base, "beta\\child"));
    EXPECT_TRUE(base.HasSubkeys().Read());
    EXPECT_TRUE(child.HasSubkeys().Absent());
    EXPECT_FALSE(base.DeleteSubkey("beta", false)); // has a subkey
    EXPECT_TRUE(base.DeleteSubkey("BETA", true));
    EXPECT_FALSE(RegKey().Open(base, "beta"));
}

TEST(Registry, OwnerOnlyAndNoValueLostBetweenWriters) {
    ls::test::TempDir dir;
    Registry reg(dir.File("root"));
    RegKey k;
    ASSERT_TRUE(k.Create(reg, "HKEY_LOCAL_MACHINE\\W"));
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t) {
        writers.emplace_back([&reg, t] {
            RegKey mine;
            mine.Open(reg, "HKEY_LOCAL_MACHINE\\W");
            for (int i = 0; i < 25; ++i) mine.SetDword(("v" + std::to_string(t) + "_" + std::to_string(i)).c_str(), i);
        });
    }
    for (auto& w : writers) w.join();
    EXPECT_EQ(ls::test::ValueNames(k).size(), 100u);

    EXPECT_EQ(Mode(dir.File("root")), 0700);
    EXPECT_EQ(Mode(dir.File("root/HKEY_LOCAL_MACHINE")), 0700);
    EXPECT_EQ(Mode(dir.File("root/HKEY_LOCAL_MACHINE/W")), 0700);
    EXPECT_EQ(Mode(dir.File("root/HKEY_LOCAL_MACHINE/W/.values")), 0600);
}

TEST(Registry, RootFromTheEnvironment) {
    ls::test::TempDir dir;
    const char* old = std::getenv("LINESCOPE_REGISTRY_ROOT");
    const std::string saved = old ? old : "";
    const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
    const std::string savedXdg = oldXdg ? oldXdg : "";
    ::setenv("LINESCOPE_REGISTRY_ROOT", dir.Path().c_str(), 1);
    EXPECT_EQ(Registry().Root(), dir.Path());
    ::setenv("LINESCOPE_REGISTRY_ROOT", "", 1);
    ::setenv("XDG_CONFIG_HOME", "/cfg", 1);
    EXPECT_EQ(Registry::DefaultRoot(), "/cfg/linescope/registry");
    if (old) ::setenv("LINESCOPE_REGISTRY_ROOT", saved.c_str(), 1);
    else ::unsetenv("LINESCOPE_REGISTRY_ROOT");
    if (oldXdg) ::setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
    else ::unsetenv("XDG_CONFIG_HOME");
}

TEST(Registry, NamesThatCannotBeKeysAndAFileWhereAKeyWouldBe) {
    const struct {
        std::string name;
        bool fits;
    } kCases[] = {
        {"QDL Trace", true},
        {"", false},
        {"A\\B", false},
        {std::string(255, 'a'), true},
        {std::string(256, 'a'), false},
        {std::string(100, ' '), false}, // stored as %20 each: too long a file name
        {"..", true},
    };
    for (const auto& c : kCases) EXPECT_EQ(RegKey::NameFits(c.name), c.fits) << c.name.size();

    ls::test::TempDir dir;
    Registry reg(dir.File("root"));
    RegKey parent;
    ASSERT_TRUE(parent.Create(reg, "HKEY_LOCAL_MACHINE\\Software"));
    ls::test::WriteFile(dir.File("root") + "/HKEY_LOCAL_MACHINE/Software/Product", ls::test::Bytes{'x'});
    RegKey k;
    EXPECT_FALSE(k.Create(reg, "HKEY_LOCAL_MACHINE\\Software\\Product"));
    EXPECT_FALSE(k.Create(reg, "HKEY_LOCAL_MACHINE\\Software\\Product\\Deeper"));
}

// What a key's subkeys are is kept between lookups; what others make or
// delete meanwhile is seen all the same.
TEST(Registry, SubkeysMadeOrDeletedByOthersAreSeen) {
    ls::test::TempDir dir;
    Registry reg(dir.File("root"));
    RegKey base;
    ASSERT_TRUE(base.Create(reg, "HKEY_LOCAL_MACHINE\\T"));
    for (int i = 0; i < 40; ++i) {
        RegKey k;
        ASSERT_TRUE(k.Create(base, ("Key" + std::to_string(i)).c_str()));
    }
    const std::string folder = dir.File("root") + "/HKEY_LOCAL_MACHINE/T";
    RegKey k;
    EXPECT_FALSE(k.Open(base, "other"));
    ASSERT_EQ(::mkdir((folder + "/Other").c_str(), 0700), 0); // by another process
    EXPECT_TRUE(k.Open(base, "OTHER"));
    EXPECT_TRUE(k.Open(base, "KEY7"));
    ASSERT_EQ(::rmdir((folder + "/Key7").c_str()), 0);
    EXPECT_FALSE(k.Open(base, "KEY7"));
    // What this process makes and deletes, under any spelling.
    ASSERT_TRUE(k.Create(base, "Mine"));
    EXPECT_TRUE(k.Open(base, "MINE"));
    EXPECT_TRUE(base.DeleteSubkey("mine", false));
    EXPECT_FALSE(k.Open(base, "Mine"));
    ASSERT_TRUE(k.Create(base, "MINE"));
    EXPECT_EQ(base.SubkeyNames().size(), 41u);
}

// A key that cannot be deleted says why and stays as it was, values and
// all; a key that is not there at all says so, whatever else is near.
TEST(Registry, AKeyThatCannotBeDeletedSaysWhyAndKeepsItsValues) {
    namespace winerr = ls::platform::winerr;
    struct Case {
        const char* name;
        const char* deleted;                      // the name given to DeleteSubkey
        void (*block)(const std::string& folder); // with the key's folder
        uint32_t error;
    };
    const Case cases[] = {
        {"no key of that name", "Other", [](const std::string&) {}, winerr::kFileNotFound},
        {"a file in its folder that is no value", "Product",
         [](const std::string& folder) { ls::test::WriteFile(folder + "/mine.txt", ls::test::Bytes{'x'}); },
         winerr::kDirNotEmpty},
        {"a subkey", "PRODUCT",
         [](const std::string& folder) { ASSERT_EQ(::mkdir((folder + "/Sub").c_str(), 0700), 0); },
         winerr::kDirNotEmpty},
        {"a link in its place, spelt otherwise", "product",
         [](const std::string& folder) {
             ASSERT_EQ(::rename(folder.c_str(), (folder + ".aside").c_str()), 0);
             ASSERT_EQ(::symlink((folder + ".aside").c_str(), folder.c_str()), 0);
         },
         winerr::kAccessDenied},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ls::test::TempDir dir;
        Registry reg(dir.File("root"));
        RegKey parent, key;
        ASSERT_TRUE(parent.Create(reg, "HKEY_LOCAL_MACHINE\\Software"));
        ASSERT_TRUE(key.Create(parent, "Product"));
        ASSERT_TRUE(key.SetString("Path", "C:\\QDL"));
        const std::string folder = dir.File("root") + "/HKEY_LOCAL_MACHINE/Software/Product";
        c.block(folder);
        uint32_t error = 0;
        EXPECT_FALSE(parent.DeleteSubkey(c.deleted, false, &error));
        EXPECT_EQ(error, c.error);
        std::string path;
        EXPECT_TRUE(key.GetString("Path", path)); // through the folder held, wherever it is now
        EXPECT_EQ(path, "C:\\QDL");
        for (const auto& e : std::filesystem::directory_iterator(dir.File("root") + "/HKEY_LOCAL_MACHINE/Software"))
            EXPECT_NE(e.path().filename().string()[0], '.') << e.path(); // nothing of the delete left beside it
    }
}

namespace {

// The names in a folder of this machine, sorted.
std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& e : std::filesystem::directory_iterator(folder, ignored)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// A writer of the key's values ("Path" = "C:\New") caught at `step` (BesideWriter).
std::unique_ptr<StepChild> Writer(const std::string& key, int step, bool dies) {
    return BesideWriter(key, ".values", "Path\t1\tC:\\New%00\n", step, dies);
}

// A removal of the key "Product" of the parent in a process of its own, as
// the store removes one: under the key's lock its folder is renamed aside
// (and with `valuesToo` its values taken out there); then its values and
// its folder go.
std::unique_ptr<StepChild> Remover(const std::string& parent, bool valuesToo, bool dies) {
    int from = -1, key = -1;
    std::string aside;
    return std::make_unique<StepChild>(
        [&] {
            from = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            key = ::openat(from, "Product", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            aside = ".deleted-" + std::to_string(::getpid()) + "-0";
            return from >= 0 && key >= 0 && ::flock(key, LOCK_EX) == 0 &&
                   ::renameat(from, "Product", from, aside.c_str()) == 0 &&
                   (!valuesToo || ::unlinkat(key, ".values", 0) == 0);
        },
        [&] {
            return (valuesToo || ::unlinkat(key, ".values", 0) == 0) &&
                   ::unlinkat(from, aside.c_str(), AT_REMOVEDIR) == 0;
        },
        dies);
}

} // namespace

// Each step of a change of the store that a kill can hit, and what it
// leaves: a write its new values beside the old ones (made and not yet
// locked, half written, or written and not yet renamed over them), a
// removal its key's folder renamed aside in the parent (with its values,
// without them, or with a subkey of a tree still in it). The key is whole
// (its values as they were) or gone, nothing of the change is listed, and
// the next use of the store takes the rest away, so that the key and its
// parent can be removed. A writer or a removal that still runs is left
// alone: the parent cannot be removed meanwhile, and the change ends as it
// would have. (The other steps, a key's folder made or a change's last
// rename, leave a key without values or the change done.)
TEST(Registry, AChangeCutShortLeavesTheKeyWholeOrGoneAndWhatItLeftIsTakenAway) {
    using Cut = std::unique_ptr<StepChild> (*)(const std::string& parent, const std::string& key);
    struct Case {
        const char* name;
        Cut cut;
        bool gone;  // the key, else whole
        bool alive; // the writer or the removal still runs
        bool tree;  // the key has a subkey
    };
    const Case cases[] = {
        {"values made beside, before the writer's lock",
         [](const std::string&, const std::string& key) {
             ls::test::WriteFile(key + "/.values.tmp-00c0de", ls::test::Bytes{});
             return std::unique_ptr<StepChild>();
         },
         false, false, false},
        {"values half written beside", [](const std::string&, const std::string& key) { return Writer(key, 1, true); },
         false, false, false},
        {"values written beside, not renamed over the old ones",
         [](const std::string&, const std::string& key) { return Writer(key, 2, true); }, false, false, false},
        {"the key's folder renamed aside",
         [](const std::string& parent, const std::string&) { return Remover(parent, false, true); }, true, false,
         false},
        {"the values taken out of the folder aside",
         [](const std::string& parent, const std::string&) { return Remover(parent, true, true); }, true, false, false},
        {"a tree's folder renamed aside, a subkey still in it",
         [](const std::string& parent, const std::string&) { return Remover(parent, false, true); }, true, false, true},
        {"a writer that still runs", [](const std::string&, const std::string& key) { return Writer(key, 2, false); },
         false, true, false},
        {"a removal that still runs",
         [](const std::string& parent, const std::string&) { return Remover(parent, false, false); }, true, true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ls::test::TempDir dir;
        Registry reg(dir.File("root"));
        RegKey machine, parent, key;
        ASSERT_TRUE(machine.Create(reg, "HKEY_LOCAL_MACHINE"));
        ASSERT_TRUE(parent.Create(machine, "Software"));
        ASSERT_TRUE(key.Create(parent, "Product"));
        ASSERT_TRUE(key.SetString("Path", "C:\\QDL"));
        RegKey sub;
        if (c.tree) {
            ASSERT_TRUE(sub.Create(key, "Sub") && sub.SetString("v", "1"));
        }
        const std::string parentFolder = dir.File("root/HKEY_LOCAL_MACHINE/Software");
        const std::unique_ptr<StepChild> child = c.cut(parentFolder, parentFolder + "/Product");
        ASSERT_TRUE(!child || child->Ready());

        RegKey found;
        std::string path;
        EXPECT_EQ(found.Open(parent, "PRODUCT"), !c.gone);
        EXPECT_EQ(found.GetString("Path", path) ? path : "<gone>", c.gone ? "<gone>" : "C:\\QDL");
        if (!c.gone) {
            EXPECT_EQ(ls::test::ValueNames(found), std::vector<std::string>{"Path"});
        }
        EXPECT_EQ(parent.SubkeyNames(), c.gone ? std::vector<std::string>{} : std::vector<std::string>{"Product"});
        if (c.alive) {
            uint32_t error = 0;
            EXPECT_FALSE(machine.DeleteSubkey("Software", true, &error));
            EXPECT_EQ(error, ls::platform::winerr::kSharingViolation);
            EXPECT_EQ(parent.SubkeyNames(), c.gone ? std::vector<std::string>{} : std::vector<std::string>{"Product"});
            EXPECT_EQ(child->Finish(), 0); // its change ends as it would have
            EXPECT_EQ(found.Open(parent, "Product") && found.GetString("Path", path) ? path : "<gone>",
                      c.gone ? "<gone>" : "C:\\New");
        }
        // What the change left takes nothing more than removing what is listed.
        EXPECT_EQ(parent.DeleteSubkey("Product", false), !c.gone);
        uint32_t error = 0;
        EXPECT_TRUE(machine.DeleteSubkey("Software", false, &error)) << error;
        EXPECT_EQ(Entries(dir.File("root/HKEY_LOCAL_MACHINE")), std::vector<std::string>{});
    }
}

namespace {

int FailingRead(int) { return EIO; }

// Every read of a file's content or a folder's entries fails while it lives.
class ReadsFail {
public:
    ReadsFail() { ls::platform::SetReadFaultHook(&FailingRead); }
    ~ReadsFail() { ls::platform::SetReadFaultHook(nullptr); }
    ReadsFail(const ReadsFail&) = delete;
    ReadsFail& operator=(const ReadsFail&) = delete;
};

} // namespace

// A key whose values cannot be read (every read failing, or no file in the
// values file's place) has no value that is missing: each lookup fails, and
// each change fails and writes nothing over them. A key whose subkeys
// cannot be read has none that is missing either: listing them, asking for
// one spelt otherwise, making one so or deleting it fail, and nothing is
// made or deleted. Once the key can be read, it is as it was.
TEST(Registry, WhatCannotBeReadIsNeverTakenForNothingThere) {
    using ls::platform::Reading;
    ls::test::TempDir dir;
    Registry reg(dir.File("root"));
    RegKey key;
    ASSERT_TRUE(key.Create(reg, "HKEY_LOCAL_MACHINE\\Software\\QDL\\P"));
    ASSERT_TRUE(key.SetString("Path", "C:\\QDL\\P"));
    ASSERT_TRUE(key.SetDword("Level", 3));
    RegKey sub;
    ASSERT_TRUE(sub.Create(key, "Sub"));
    const std::string folder = dir.File("root/HKEY_LOCAL_MACHINE/Software/QDL/P"), values = folder + "/.values";
    const ls::test::Bytes before = ls::test::FileBytes(values);
    ASSERT_FALSE(before.empty());

    struct Step {
        const char* name;
        bool (*told)(const RegKey& key); // true when the step says it succeeded (or found nothing)
    };
    // clang-format off
    const Step steps[] = {
        {"QueryValue", [](const RegKey& k) {
             size_t size = 0;
             return k.QueryValue("Missing", nullptr, nullptr, &size) != RegStatus::kFailed; }},
        {"Value of one missing", [](const RegKey& k) { RegKey::NamedValue v; return !k.Value("Missing", v).Failed(); }},
        {"Values", [](const RegKey& k) { std::vector<RegKey::NamedValue> v; return !k.Values(v).Failed(); }},
        {"ValueNames", [](const RegKey& k) { std::vector<std::string> n; return !k.ValueNames(n).Failed(); }},
        {"SetString", [](const RegKey& k) { return k.SetString("New", "x"); }},
        {"SetDword", [](const RegKey& k) { return k.SetDword("Level", 4); }},
        {"DeleteValue", [](const RegKey& k) { return k.DeleteValue("Path"); }},
        {"SetValues", [](const RegKey& k) {
             return k.SetValues({{"New", RegType::kString, std::string("x", 2)}}); }},
    };
    const Step listings[] = {
        {"SubkeyNames", [](const RegKey& k) { std::vector<std::string> n; return !k.SubkeyNames(n).Failed(); }},
        {"HasSubkeys", [](const RegKey& k) { return !k.HasSubkeys().Failed(); }},
        {"Find spelt otherwise", [](const RegKey& k) { RegKey s; return !s.Find(k, "SUB").Failed(); }},
        {"Create spelt otherwise", [](const RegKey& k) { RegKey s; return s.Create(k, "SUB"); }},
        {"DeleteSubkey spelt otherwise", [](const RegKey& k) { return k.DeleteSubkey("SUB", true); }},
    };
    // clang-format on
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        {
            const ReadsFail fail;
            EXPECT_FALSE(s.told(key));
        }
        // A folder where the values file stands is no values file either.
        ASSERT_EQ(::rename(values.c_str(), (values + ".kept").c_str()), 0);
        ASSERT_EQ(::mkdir(values.c_str(), 0700), 0);
        EXPECT_FALSE(s.told(key));
        ASSERT_EQ(::rmdir(values.c_str()), 0);
        ASSERT_EQ(::rename((values + ".kept").c_str(), values.c_str()), 0);
        EXPECT_EQ(ls::test::FileBytes(values), before);
    }
    for (const Step& s : listings) {
        SCOPED_TRACE(s.name);
        {
            const ReadsFail fail;
            EXPECT_FALSE(s.told(key));
        }
        EXPECT_EQ(key.SubkeyNames(), std::vector<std::string>{"Sub"});
        EXPECT_EQ(ls::test::FileBytes(values), before);
    }
    std::string path;
    EXPECT_TRUE(key.GetString("Path", path));
    EXPECT_EQ(path, "C:\\QDL\\P");
}
