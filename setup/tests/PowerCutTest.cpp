// What a power cut leaves of an install and a removal: the record never
// names what is not on the disk, and goes only once what it names is gone.
// A model of the disk built from every change and sync the installer makes
// tells it for a cut at any moment (on every machine); a file system of its
// own cut for real after each run tells it where this machine allows one.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <iterator>
#include <linux/fs.h>
#include <set>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "ConfigFiles.h"
#include "Durable.h"
#include "ProductBeside.h"
#include "ProductP.h"
#include "ProgramRuns.h"
#include "QuietRuns.h"
#include "SetupWorld.h"
#include "SmallDisk.h"

#ifndef FS_IOC_SHUTDOWN
#define FS_IOC_SHUTDOWN _IOR('X', 125, uint32_t)
#endif

using namespace ls::setup;
namespace pf = ls::platform;

namespace {

// ---- the model: what a cut at this moment would keep

// What is not yet on the disk: the files whose content changed since their
// last sync (by device and inode), and the entries made, removed or
// replaced in a folder since the folder's last sync (by their paths). A cut
// keeps a path as it is now where its content and its entry in each folder
// above it are on the disk, and a path gone where its deletion is.
using Id = std::pair<dev_t, ino_t>;
struct DiskModel {
    std::set<Id> content;
    std::set<std::string> entries;
    std::string top; // the folders above it are not the installer's
    // The record says the run's work is done as it is now: a cut may keep it
    // so whether it is on the disk or not (the journal commits what it holds
    // in an order of its own).
    std::function<bool()> recordDone;
    std::vector<std::pair<const char*, std::function<bool()>>> named; // what it must then keep, each
    std::vector<std::string> faults;
    int events = 0;
};
DiskModel* gModel = nullptr;

std::string Parent(const std::string& path) { return path.substr(0, path.find_last_of('/')); }

// The path a descriptor's file or folder has now.
std::string PathOf(int fd) {
    char link[64], path[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(link, path, sizeof path - 1);
    return n > 0 ? std::string(path, size_t(n)) : std::string();
}

// The path as it is now: its content, and its entry in each folder up to the top.
bool Kept(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || gModel->content.count({st.st_dev, st.st_ino})) return false;
    for (std::string p = path; p.size() > gModel->top.size(); p = Parent(p))
        if (gModel->entries.count(p)) return false;
    return true;
}

// The path gone, and its deletion on the disk.
bool KeptGone(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) != 0 && errno == ENOENT && !gModel->entries.count(path);
}

bool Holds(const std::string& path, const std::string& text) {
    std::string content;
    return ls::platform::ReadWholeFile(path, content) && content.find(text) != std::string::npos;
}

void OnDiskEvent(pf::DiskEvent event, int fd, const char* name) {
    struct stat st;
    if (!gModel || ::fstat(fd, &st) != 0) return;
    if (event == pf::DiskEvent::kSynced) {
        gModel->content.erase({st.st_dev, st.st_ino});
        const std::string folder = PathOf(fd) + "/";
        for (auto it = gModel->entries.lower_bound(folder); it != gModel->entries.end() && it->rfind(folder, 0) == 0;)
            it = it->find('/', folder.size()) == std::string::npos ? gModel->entries.erase(it) : std::next(it);
    } else if (event == pf::DiskEvent::kContent) {
        gModel->content.insert({st.st_dev, st.st_ino});
    } else if (name) {
        gModel->entries.insert(PathOf(fd) + "/" + name);
    }
    ++gModel->events;
    if (!gModel->recordDone()) return;
    for (const auto& [what, kept] : gModel->named)
        if (!kept() && gModel->faults.size() < 5)
            gModel->faults.push_back("change " + std::to_string(gModel->events) + ": the record is kept, " + what +
                                     " is not");
}

// Watches the installer's changes with the model while it lives.
class Watched {
public:
    explicit Watched(DiskModel& model) {
        gModel = &model;
        pf::SetDiskEventHook(&OnDiskEvent);
    }
    ~Watched() {
        pf::SetDiskEventHook(nullptr);
        gModel = nullptr;
    }
    Watched(const Watched&) = delete;
    Watched& operator=(const Watched&) = delete;
};

// ---- a file system of its own, cut

// Runs `body` in a child process with a mount namespace of its own: 0 when
// it passed, kNotOnThisDisk where no ext4 file system on a loop device can
// be had here, else its failure.
int InOwnMountNamespace(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (!ls::test::EnterOwnMountNamespace()) ::_exit(ls::test::kNotOnThisDisk);
        ::_exit(body());
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The image's file system mounted at `at`, its journal committed each
// second (the system's default waits five).
bool Remount(const std::string& image, const std::string& at, const std::string& log) {
    return RunProgram("/bin/mount", {"-o", "loop,commit=1", image, at}, log) == 0;
}

// A fresh ext4 file system in the image file (64 MiB), mounted at `at`.
bool MountImage(const std::string& image, const std::string& at, const std::string& log) {
    const int fd = ::open(image.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0 || ::ftruncate(fd, 64 << 20) != 0) return false;
    ::close(fd);
    std::filesystem::create_directories(at);
    return RunProgram("/sbin/mkfs.ext4", {"-q", "-F", image}, log) == 0 && Remount(image, at, log);
}

// The power cut: the file system stops where it stands, its journal not
// flushed (what a run did not sync is lost), and comes back as a restart
// finds it.
bool CutAndRemount(const std::string& image, const std::string& at, const std::string& log) {
    const int fd = ::open(at.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    uint32_t flags = 2; // FS_GOING_FLAGS_NOLOGFLUSH
    const bool cut = fd >= 0 && ::ioctl(fd, FS_IOC_SHUTDOWN, &flags) == 0;
    if (fd >= 0) ::close(fd);
    return cut && RunProgram("/bin/umount", {at}, log) == 0 && Remount(image, at, log);
}

} // namespace

// An install and the removal of product P, each change and sync of theirs
// followed by the model: at every moment where a cut may keep the record
// as done (complete after an install, gone after a removal), it surely
// keeps what the record names as the run left it: the product's file, its
// link, its key's values and its entry in the system's list, its ini
// entry. And after each run nothing of it waits to be synced.
TEST(PowerCut, AtEveryMomentTheRecordKeptNamesOnlyWhatIsKept) {
    using namespace product_p;
    SetupWorld world;
    WriteProduct();
    WriteSetupFiles("1=P.inf\n");
    const std::string record = Folder(world, Record()), key = Folder(world, "Software\\QDL Kalvoria GmbH\\P"),
                      entry = Folder(world, kEntry), file = pf::ToHostPath("C:\\QDL\\P\\P.bin"),
                      link = pf::ToHostPath(kLink), ini = pf::ToHostPath("C:\\QDL\\Conf\\P.ini");
    DiskModel install;
    install.top = world.Dir().Path();
    install.recordDone = [&] { return Holds(record + "/.values", "Version\t"); };
    install.named = {{"the file", [&] { return Kept(file); }},
                     {"the link", [&] { return Kept(link); }},
                     {"the product's key", [&] { return Kept(key + "/.values"); }},
                     {"the entry in the system's list", [&] { return Kept(entry + "/.values"); }},
                     {"the ini entry", [&] { return Kept(ini) && Holds(ini, "Level=3"); }}};
    {
        const Watched watch(install);
        ASSERT_EQ(Quiet("/q"), 0) << Summary(world);
    }
    EXPECT_EQ(install.faults, std::vector<std::string>{});
    EXPECT_TRUE(install.content.empty() && install.entries.empty());
    EXPECT_GT(install.events, 20);

    DiskModel removal;
    removal.top = install.top;
    removal.recordDone = [&] { return !std::filesystem::exists(record); };
    removal.named = {{"the file's deletion", [&] { return KeptGone(file); }},
                     {"the link's deletion", [&] { return KeptGone(link); }},
                     {"the product key's deletion", [&] { return KeptGone(key); }},
                     {"the entry's deletion", [&] { return KeptGone(entry); }},
                     {"the ini entry's deletion", [&] { return Kept(ini) && !Holds(ini, "Level=3"); }}};
    {
        const Watched watch(removal);
        ASSERT_EQ(Quiet("/q /rP"), 0) << Summary(world);
    }
    EXPECT_EQ(removal.faults, std::vector<std::string>{});
    EXPECT_TRUE(removal.content.empty() && removal.entries.empty());
}

// Product P installed by setup on drives and a registry of a file system of
// their own (ext4), whose power is cut (the journal not flushed) once the
// journal has committed what the run did not sync: after the install the
// record is whole and so is every file it names, and the next install says
// so; after the removal nothing of P is left. Only root may mount it.
TEST(PowerCut, ACutOfTheFileSystemAfterEachRunKeepsWhatTheRunSaid) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may mount a file system of its own";
    if (::access("/sbin/mkfs.ext4", X_OK) != 0) GTEST_SKIP() << "mkfs.ext4 is not installed";
    SetupWorld world;
    const std::string setup = product_beside::WriteProduct(world);
    const std::string image = world.Dir().File("disk.img"), at = world.Dir().File("disk"),
                      log = world.Dir().File("mount.txt"), output = world.Dir().File("setup-output.txt");
    const int status = InOwnMountNamespace([&] {
        if (!MountImage(image, at, log)) return ls::test::kNotOnThisDisk;
        ::setenv("LINESCOPE_DRIVES_ROOT", (at + "/drives").c_str(), 1);
        ::setenv("LINESCOPE_REGISTRY_ROOT", (at + "/registry").c_str(), 1);
        pf::ResetDrives();
        ResetRun();
        const auto run = [&](std::vector<std::string> args, const std::string& said) {
            EXPECT_EQ(RunProgram(setup, args, output), said.find("fehlgeschlagen") == std::string::npos ? 0 : 1);
            EXPECT_EQ(LastLine(output), said);
            ::sleep(3); // the journal commits meanwhile, the data of what was not synced not yet
            EXPECT_TRUE(CutAndRemount(image, at, log));
            ResetRun(); // the registry as mounted again
            LoadProgramTexts();
            BuildRegistryKeyPaths();
        };
        run({"/q"}, "setup: installiert: P 1.0");
        const std::string recordKey = SetupWorld::ProductKey("P");
        EXPECT_EQ(SetupWorld::Value(recordKey, "Version"), "1.0");
        EXPECT_EQ(SetupWorld::Value(recordKey, "Item0"), std::string(product_beside::kLinkFolder) + "\\P");
        EXPECT_EQ(SetupWorld::Read("C:\\QDL\\P\\p.bin"), "p");
        EXPECT_EQ(SetupWorld::Read("C:\\QDL\\P\\p.cfg"), "c");
        EXPECT_NE(SetupWorld::Read(std::string(product_beside::kLinkFolder) + "\\P.lnk"), "");
        EXPECT_NE(SetupWorld::Read("C:\\P.ini").find("Level=3"), std::string::npos);
        EXPECT_NE(SetupWorld::Value(product_beside::kSystemEntry, "UninstallString"), "<none>");
        EXPECT_EQ(RunProgram(setup, {"/q"}, output), 0);
        EXPECT_EQ(LastLine(output), "setup: bereits installiert: P 1.0");
        run({"/q", "/rP"}, "setup: deinstalliert: P 1.0");
        EXPECT_FALSE(SetupWorld::KeyExists(recordKey));
        EXPECT_FALSE(SetupWorld::Exists("C:\\QDL\\P"));
        EXPECT_FALSE(SetupWorld::Exists(product_beside::kLinkFolder));
        EXPECT_EQ(SetupWorld::Read("C:\\P.ini").find("Level"), std::string::npos);
        RunProgram("/bin/umount", {at}, log);
        return ::testing::Test::HasFailure() ? 1 : 0;
    });
    if (status == ls::test::kNotOnThisDisk) GTEST_SKIP() << "no ext4 file system on a loop device can be mounted here";
    EXPECT_EQ(status, 0);
}
