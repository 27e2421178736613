#include <gtest/gtest.h>

#include <cstdio>
#include <dirent.h>
#include <random>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "FolderNames.h"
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
// lookups or while it is read, the answer is a fresh reading's.
TEST(FolderNames, EveryChangeToAKeptFolderIsSeen) {
    ls::test::TempDir dir;
    std::string folder = Fill(dir, "kept", kKeptFolderEntries * 2);
    const char* kNames[] = {"Alpha", "ALPHA", "alpha", "Beta", "beta", "Gamma.txt", "GAMMA.TXT", "Entry3", "entry4"};
    std::mt19937 random(7);
    auto pick = [&] { return std::string(kNames[random() % std::size(kNames)]); };

    for (int step = 0; step < 3000; ++step) {
        const std::string a = folder + "/" + pick(), b = folder + "/" + pick();
        switch (random() % 8) {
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
        case 7: // the folder itself replaced by another of the same path
            if (random() % 16 == 0) {
                const std::string old = folder + ".old" + std::to_string(step);
                ::rename(folder.c_str(), old.c_str());
                ::mkdir(folder.c_str(), 0755);
                Touch(folder + "/" + pick());
            }
            break;
        }
        for (const char* name : kNames)
            ASSERT_EQ(FindFolderEntry(folder, name), ReadAfresh(folder, name)) << step << " " << name;
    }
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
