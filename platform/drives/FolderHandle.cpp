// Folders held open: each checked once where it lies and then used by its
// descriptor, so that nothing put in its place afterwards is reached.
#include "FolderHandle.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "ConfigFiles.h"
#include "DrivesDetail.h"
#include "Durable.h"

namespace ls::platform {

using detail::Failed;
using detail::OnItsDrive;
using detail::Succeeded;

namespace {

FolderCheckHook gFolderCheckHook = nullptr;

// Opens the folder of this machine that was checked (its status then is
// `checked`), refusing another folder put in its place meanwhile; -1 with
// the Win32 error.
int OpenAsChecked(const std::string& host, const struct stat& checked, uint32_t* error) {
    if (gFolderCheckHook) gFolderCheckHook(host);
    const int fd = ::open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        Failed(error, errno == ENOENT ? winerr::kPathNotFound : WinErrorFromErrno(errno));
        return -1;
    }
    struct stat opened;
    if (::fstat(fd, &opened) != 0 || opened.st_dev != checked.st_dev || opened.st_ino != checked.st_ino) {
        ::close(fd); // another folder was put in place of the one checked
        Failed(error, winerr::kAccessDenied);
        return -1;
    }
    return fd;
}

} // namespace

FolderHandle::FolderHandle(FolderHandle&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

FolderHandle& FolderHandle::operator=(FolderHandle&& other) noexcept {
    if (this != &other) {
        Close();
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
    }
    return *this;
}

void FolderHandle::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    path_.clear();
}

bool FolderHandle::Open(const std::string& folder, uint32_t* error) {
    Close();
    const std::string host = ToHostPath(folder);
    if (host.empty()) return Failed(error, winerr::kPathNotFound);
    fd_ = ::open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) return Failed(error, errno == ENOENT ? winerr::kPathNotFound : WinErrorFromErrno(errno));
    path_ = host;
    return Succeeded(error);
}

bool FolderHandle::OpenOnDrives(const std::string& folder, bool create, uint32_t* error) {
    Close();
    std::string resolved, driveFolder;
    if (!OnItsDrive(folder, &resolved, &driveFolder)) {
        if (gFolderCheckHook) gFolderCheckHook(ToHostPath(folder));
        return Failed(error, winerr::kInvalidDrive);
    }
    // A drive's own folder is made only as a drive's folder (its owner's
    // alone), never as one of the missing parts below.
    if (create && !detail::MakeDriveFolder(driveFolder)) return Failed(error, WinErrorFromErrno(errno));
    // The nearest part that exists, as it is at the check.
    std::string head = resolved;
    std::vector<std::string> missing;
    struct stat checked;
    while (::stat(head.c_str(), &checked) != 0) {
        if (!create || errno != ENOENT || head == "/")
            return Failed(error,
                          errno == ENOENT || errno == ENOTDIR ? winerr::kPathNotFound : WinErrorFromErrno(errno));
        const size_t cut = head.rfind('/');
        missing.push_back(head.substr(cut + 1));
        head = cut == 0 ? std::string("/") : head.substr(0, cut);
    }
    int fd = OpenAsChecked(head, checked, error);
    if (fd < 0) return false;
    // Each missing part made and entered inside the one before.
    for (auto part = missing.rbegin(); part != missing.rend(); ++part) {
        if (!MakeFolderAt(fd, part->c_str(), 0755) && errno != EEXIST) {
            const uint32_t e = WinErrorFromErrno(errno);
            ::close(fd);
            return Failed(error, e);
        }
        const int next = ::openat(fd, part->c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const int why = errno;
        ::close(fd);
        if (next < 0) return Failed(error, WinErrorFromErrno(why));
        fd = next;
    }
    fd_ = fd;
    path_ = resolved;
    return Succeeded(error);
}

bool FolderHandle::OpenHolding(const std::string& path, std::string& name, bool create, uint32_t* error) {
    Close();
    std::string folder;
    if (!SplitHostPath(path, folder, name)) return Failed(error, winerr::kFileNotFound);
    if (IsDriveRoot(path)) return Failed(error, winerr::kAccessDenied); // a drive's root is no file
    return OpenOnDrives(folder, create, error);
}

bool FolderHandle::OpenIn(const FolderHandle& parent, const std::string& name, uint32_t* error) {
    Close();
    if (!parent.IsOpen() || name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
        return Failed(error, winerr::kPathNotFound);
    const std::string path = parent.path_ + "/" + name;
    if (gFolderCheckHook) gFolderCheckHook(path);
    fd_ = ::openat(parent.Descriptor(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd_ < 0) {
        const int why = errno;
        // A link there is no folder to enter (ENOTDIR, or ELOOP).
        return Failed(error,
                      why == ENOENT || why == ENOTDIR || why == ELOOP ? winerr::kPathNotFound : WinErrorFromErrno(why));
    }
    path_ = path;
    return Succeeded(error);
}

bool FolderHandle::OpenDrivesRoot(bool create, uint32_t* error) { return OpenRoot(DrivesRoot(), create, error); }

bool FolderHandle::OpenRoot(const std::string& root, bool create, uint32_t* error) {
    Close();
    if (root.empty()) return Failed(error, winerr::kPathNotFound);
    if (create && !MakeFolders(root)) return Failed(error, WinErrorFromErrno(errno));
    struct stat checked;
    if (::stat(root.c_str(), &checked) != 0)
        return Failed(error, errno == ENOENT ? winerr::kPathNotFound : WinErrorFromErrno(errno));
    fd_ = OpenAsChecked(root, checked, error);
    if (fd_ < 0) return false;
    path_ = root;
    return Succeeded(error);
}

namespace detail {

bool MakeDriveFolder(const std::string& driveFolder) {
    const std::string root = DrivesRoot();
    if (root.empty() || FolderOf(driveFolder) != root) return MakeFolders(driveFolder);
    FolderHandle held;
    if (!held.OpenDrivesRoot(true)) return false;
    const std::string letter = driveFolder.substr(root.size() + 1);
    if (!MakeFolderAt(held.Descriptor(), letter.c_str(), 0700)) return errno == EEXIST;
    // The umask may have taken owner bits away, as MakeFolders sets them.
    const int fd = ::openat(held.Descriptor(), letter.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        ::fchmod(fd, 0700);
        ::close(fd);
    }
    return true;
}

} // namespace detail

void SetFolderCheckHook(FolderCheckHook hook) { gFolderCheckHook = hook; }

} // namespace ls::platform
