// The by-path services of the platform against the roots of the sandbox:
// aimed at them, through links either way, and under a folder exchanged
// for a link while they work.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "ConfigFiles.h"
#include "DrivePaths.h"
#include "DrivesSandbox.h"
#include "EnvValue.h"
#include "File.h"
#include "FolderExchange.h"
#include "NamedLock.h"
#include "PathChanges.h"
#include "SharedMemory.h"

using namespace ls::platform;
namespace fs = std::filesystem;

namespace {

// Every service of platform/ that changes files by their paths, aimed at a
// folder with the names each takes there: "old.txt" (a file that exists),
// "new.ini", "tree", "made", the lock and socket "lock" and "front", the
// link directory "linescope". True when the service says it did its work.
struct Writer {
    const char* name;
    bool (*act)(const std::string& folder);
};

// The folder that holds the path's last part, held (closed when it could
// not be opened, so that every call on it fails).
bypath::Folder Holding(const std::string& path) {
    bypath::Folder folder;
    std::string name;
    folder.OpenHolding(path, name);
    return folder;
}

// clang-format off
const Writer kWriters[] = {
    {"MakeFolders", [](const std::string& f) { return MakeFolders(f + "/tree/sub"); }},
    {"ReplaceFile of a new file", [](const std::string& f) { return ReplaceFile(f + "/new.ini", "[S]\nK=new\n"); }},
    {"ReplaceFile over a file", [](const std::string& f) { return ReplaceFile(f + "/old.txt", "new"); }},
    {"AppendFile::Create", [](const std::string& f) { AppendFile file; return file.Create((f + "/old.txt").c_str(), false); }},
    {"OpenForWriting", [](const std::string& f) {
         const int fd = OpenForWriting((f + "/old.txt").c_str(), O_WRONLY | O_TRUNC);
         if (fd >= 0) ::close(fd);
         return fd >= 0;
     }},
    {"NamedLock::Acquire", [](const std::string& f) { NamedLock lock; return lock.Acquire(f, "lock"); }},
    {"NamedLockHeld", [](const std::string& f) { return NamedLockHeld(f, "lock") == 0; }},
    {"FrontRequestListener::Listen", [](const std::string& f) { FrontRequestListener l; return l.Listen(f, "front", [] {}); }},
    {"the link directory", [](const std::string& f) {
         const ls::test::EnvValue runtime("XDG_RUNTIME_DIR", f);
         const int fd = IpcNames().OpenDirectory();
         if (fd >= 0) ::close(fd);
         return fd >= 0;
     }},
    {"bypath::Open", [](const std::string& f) {
         const int fd = bypath::Open(f + "/old.txt", O_WRONLY | O_TRUNC | O_CLOEXEC);
         if (fd >= 0) ::close(fd);
         return fd >= 0;
     }},
    {"bypath::OpenRegular", [](const std::string& f) {
         const int fd = bypath::OpenRegular(f + "/new.ini", O_WRONLY | O_CREAT, 0600);
         if (fd >= 0) ::close(fd);
         return fd >= 0;
     }},
    {"bypath::Unlink", [](const std::string& f) { return bypath::Unlink(f + "/old.txt"); }},
    {"Folder::MakeFolder", [](const std::string& f) { return Holding(f + "/made").MakeFolder("made", 0700); }},
    {"Folder::Unlink", [](const std::string& f) { return Holding(f + "/old.txt").Unlink("old.txt"); }},
    {"Folder::BindLocalSocket", [](const std::string& f) {
         const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
         const bool bound = Holding(f + "/front.sock").BindLocalSocket(fd, "front.sock", 0600);
         ::close(fd);
         return bound;
     }},
    {"Folder::OpenIn", [](const std::string& f) {
         bypath::Folder made;
         return made.OpenIn(Holding(f + "/tree"), "tree") && made.MakeFolder("made", 0700);
     }},
};
// clang-format on

void Write(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << text;
}

} // namespace

// Aimed at a folder below the drives root or the registry root, at one
// reached through a link outside, or through a link
// placed there that leads outside, each by-path service refuses and nothing
// changes anywhere; beside the roots (where the recorder keeps its own
// files) each does its work.
TEST(PathChanges, EachByPathServiceRefusesTheRootsOfTheSandbox) {
    DrivesSandbox box;
    const std::string out = box.Outside();
    const std::string drive = box.Drives() + "/c/QDL";
    const std::string key = box.Dir().File("registry") + "/HKEY_LOCAL_MACHINE/Software";
    for (const std::string& folder : {drive, key, out + "/o"}) Write(folder + "/old.txt", "old");
    ASSERT_EQ(::symlink((out + "/o").c_str(), (drive + "/out").c_str()), 0);
    ASSERT_EQ(::symlink(drive.c_str(), (out + "/into-drives").c_str()), 0);
    ASSERT_EQ(::symlink(key.c_str(), (out + "/into-registry").c_str()), 0);
    // A folder outside whose names are links into the drives, most to
    // nothing yet.
    ASSERT_TRUE(MakeFolders(out + "/links"));
    for (const char* name : {"old.txt", "new.ini", "tree", "made", "lock.lock", "front.sock", "linescope"})
        ASSERT_EQ(::symlink((drive + "/" + name).c_str(), (out + "/links/" + name).c_str()), 0);

    struct Target {
        const char* name;
        std::string folder;
        bool refused;
    };
    const Target targets[] = {
        {"below the drives root", drive, true},
        {"below the registry root", key, true},
        {"a link below the drives root that leads outside", drive + "/out", true},
        {"a link outside that leads below the drives root", out + "/into-drives", true},
        {"a link outside that leads below the registry root", out + "/into-registry", true},
        {"names that are links into the drives", out + "/links", true},
        {"climbing back into the drives", out + "/../drives/c/QDL", true},
        {"beside the roots", box.Dir().File("beside"), false},
        {"beside the roots, named like one", box.Dir().File("registry-old"), false},
    };
    for (const Target& t : targets) {
        for (const Writer& w : kWriters) {
            SCOPED_TRACE(std::string(w.name) + ", " + t.name);
            if (!t.refused) Write(t.folder + "/old.txt", "old");
            const TreeWatch watch(box.Dir().Path(), {"beside", "registry-old"});
            EXPECT_EQ(w.act(t.folder), !t.refused);
            EXPECT_EQ(watch.Changes(), std::vector<std::string>{});
        }
    }
}

// Each by-path service aimed at a folder outside the roots that another
// process of the user exchanges, again and again, with a link to a folder
// below the drives root (so that it changes between any check of a name and
// the act that follows): each works in the folder outside or is refused,
// and nothing below the roots of the sandbox changes.
TEST(PathChanges, AFolderExchangedForALinkIntoTheDrivesIsNeverChangedThrough) {
    constexpr int kCalls = 1000; // per service
    DrivesSandbox box;
    const std::string out = box.Outside();
    const std::string drive = box.Drives() + "/c/QDL";
    const std::string flip = out + "/flip";
    for (const std::string& folder : {drive, flip, box.Dir().File("registry") + "/HKEY_LOCAL_MACHINE/Software"}) {
        Write(folder + "/old.txt", "old");
        Write(folder + "/new.ini", "[S]\nK=old\n");
    }
    ASSERT_EQ(::symlink(drive.c_str(), (out + "/flip.link").c_str()), 0);
    ls::test::FolderExchange exchange(flip, out + "/flip.link");
    for (const Writer& w : kWriters) {
        SCOPED_TRACE(w.name);
        const TreeWatch roots(box.Dir().Path(), {"outside"});
        for (int i = 0; i < kCalls; ++i) {
            exchange.AwaitNext();
            w.act(flip);
        }
        EXPECT_EQ(roots.Changes(), std::vector<std::string>{});
    }
}
