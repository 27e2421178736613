#include <gtest/gtest.h>

#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sched.h>
#include <strings.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "FolderNames.h"
#include "SmallDisk.h"
#include "TempFiles.h"

using namespace ls::platform;

namespace {

// What a fresh reading of the folder answers: the name as spelt when it is
// there, else the first entry listed that equals it without regard to case.
std::string ReadAfresh(const std::string& folder, const std::string& name) {
    struct stat st;
    if (::lstat((folder + "/" + name).c_str(), &st) == 0) return name;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return name;
    std::string found = name;
    while (const dirent* e = ::readdir(dir))
        if (::strcasecmp(e->d_name, name.c_str()) == 0) {
            found = e->d_name;
            break;
        }
    ::closedir(dir);
    return found;
}

void Touch(const std::string& path) {
    if (FILE* f = std::fopen(path.c_str(), "w")) std::fclose(f);
}

// A folder of `count` entries "Entry0".."EntryN" (files and folders).
std::string Fill(const ls::test::TempDir& dir, const std::string& name, size_t count) {
    const std::string folder = dir.File(name);
    ::mkdir(folder.c_str(), 0755);
    for (size_t i = 0; i < count; ++i) {
        const std::string entry = folder + "/Entry" + std::to_string(i);
        if (i % 2) ::mkdir(entry.c_str(), 0755);
        else Touch(entry);
    }
    return folder;
}

} // namespace

TEST(FolderNames, NamesAreFoundWhateverTheirCaseInSmallAndKeptFolders) {
    ls::test::TempDir dir;
    for (const size_t count : {size_t(3), kKeptFolderEntries * 4}) {
        const std::string folder = Fill(dir, "F" + std::to_string(count), count);
        Touch(folder + "/Trace.EXE");
        const struct {
            const char* name;
            const char* found;
        } kCases[] = {
            {"Trace.EXE", "Trace.EXE"}, {"trace.exe", "Trace.EXE"}, {"TRACE.exe", "Trace.EXE"},
            {"ENTRY1", "Entry1"},       {"missing", "missing"},     {"Trace.EX", "Trace.EX"},
        };
        for (int round = 0; round < 2; ++round) // the second from the names kept
            for (const auto& c : kCases) EXPECT_EQ(FindFolderEntry(folder, c.name), c.found) << count << " " << c.name;
    }
    EXPECT_EQ(FindFolderEntry(dir.File("nothing"), "x"), "x");
}

// Whatever changes a kept folder, by this process or another, between
// lookups or while it is read, the answer is a fresh reading's. Exchanges
// (within the folder and with a second kept folder) and whiteouts come as
// the events of plain renames; whiteouts are made only by root.
TEST(FolderNames, EveryChangeToAKeptFolderIsSeen) {
    ls::test::TempDir dir;
    std::string folder = Fill(dir, "kept", kKeptFolderEntries * 2);
    const std::string other = Fill(dir, "other", kKeptFolderEntries * 2);
    Touch(other + "/Beta");
    Touch(other + "/Gamma.txt");
    const char* kNames[] = {"Alpha", "ALPHA", "alpha", "Beta", "beta", "Gamma.txt", "GAMMA.TXT", "Entry3", "entry4"};
    std::mt19937 random(7);
    auto pick = [&] { return std::string(kNames[random() % std::size(kNames)]); };
    auto renamed = [](const std::string& from, const std::string& to, unsigned flags) {
        ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), flags);
    };
    const bool whiteouts = ::geteuid() == 0;

    for (int step = 0; step < 3000; ++step) {
        const std::string a = folder + "/" + pick(), b = folder + "/" + pick();
        switch (random() % 11) {
        case 0: Touch(a); break;
        case 1: ::mkdir(a.c_str(), 0755); break;
        case 2: ::unlink(a.c_str()); break;
        case 3: ::rmdir(a.c_str()); break;
        case 4: ::rename(a.c_str(), b.c_str()); break;
        case 5: ::symlink("elsewhere", a.c_str()); break;
        case 6: { // another process makes the change
            const pid_t child = ::fork();
            if (child == 0) {
                if (::rename(a.c_str(), b.c_str()) != 0) ::mkdir(a.c_str(), 0755);
                ::_exit(0);
            }
            int status = 0;
            ::waitpid(child, &status, 0);
            break;
        }
        case 7: // the folder itself replaced by another of the same path, as large
            if (random() % 16 == 0) {
                const std::string old = folder + ".old" + std::to_string(step);
                ::rename(folder.c_str(), old.c_str());
                Fill(dir, "kept", kKeptFolderEntries * 2);
                Touch(folder + "/" + pick());
            }
            break;
        case 8: renamed(a, b, RENAME_EXCHANGE); break;
        case 9: renamed(a, other + "/" + pick(), RENAME_EXCHANGE); break;
        case 10: // a rename that leaves a whiteout where the entry was
            if (whiteouts) renamed(a, b, RENAME_WHITEOUT);
            break;
        }
        for (const std::string& f : {folder, other})
            for (const char* name : kNames)
                ASSERT_EQ(FindFolderEntry(f, name), ReadAfresh(f, name)) << step << " " << f << " " << name;
    }
    if (!whiteouts) GTEST_SKIP() << "whiteouts left out: they need root";
}

// More folders than are kept at a time: those dropped are read again.
TEST(FolderNames, FoldersBeyondThoseKeptAreReadAgain) {
    ls::test::TempDir dir;
    std::vector<std::string> folders;
    for (size_t i = 0; i < kMaxKeptFolders + 8; ++i)
        folders.push_back(Fill(dir, "f" + std::to_string(i), kKeptFolderEntries));
    for (int round = 0; round < 2; ++round)
        for (const std::string& folder : folders) {
            Touch(folder + "/Round" + std::to_string(round));
            ASSERT_EQ(FindFolderEntry(folder, "round" + std::to_string(round)), "Round" + std::to_string(round))
                << folder;
            ASSERT_EQ(FindFolderEntry(folder, "ENTRY7"), "Entry7") << folder;
        }
}

// An overlay's folder changes without events when a layer beneath it is
// changed: it is read afresh each time. Run in a child of its own mount
// namespace, so that the mount goes with it; skipped where overlays cannot
// be mounted (no mount rights, or a chroot).
TEST(FolderNames, AnOverlaysFoldersAreReadAfresh) {
    ls::test::TempDir dir;
    for (const char* part : {"lower", "upper", "work", "merged"}) ::mkdir(dir.File(part).c_str(), 0755);
    const std::string merged = dir.File("merged"), upper = dir.File("upper");
    const std::string options = "lowerdir=" + dir.File("lower") + ",upperdir=" + upper + ",workdir=" + dir.File("work");
    const pid_t child = ::fork();
    if (child == 0) {
        if (!ls::test::EnterOwnMountNamespace() ||
            ::mount("overlay", merged.c_str(), "overlay", 0, options.c_str()) != 0)
            ::_exit(77);
        const std::string folder = merged + "/Settings";
        ::mkdir(folder.c_str(), 0755);
        for (size_t i = 0; i < kKeptFolderEntries * 2; ++i) Touch(folder + "/Entry" + std::to_string(i));
        bool same = FindFolderEntry(folder, "entry1") == "Entry1";
        // One change through the overlay, told by an event, and one in its upper layer, told by none.
        Touch(folder + "/Other");
        Touch(upper + "/Settings/Settings.ini");
        same = same && FindFolderEntry(folder, "other") == "Other";
        same = same && FindFolderEntry(folder, "SETTINGS.INI") == ReadAfresh(folder, "SETTINGS.INI");
        same = same && ReadAfresh(folder, "SETTINGS.INI") == "Settings.ini";
        ::_exit(same ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no overlay could be mounted here (no mount rights, or a chroot)";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a name in the upper layer was not seen through the overlay";
}
