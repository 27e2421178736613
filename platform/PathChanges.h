#pragma once
#include <string>
#include <sys/types.h>

// Changes of this machine's files made by their paths: for the files that
// are no part of the installer's world (the configuration, the recorder's
// reports and trace files, the locks, the front-request socket and the link
// directory). The drives and the registry store are changed only in their
// folders held open and checked (FolderHandle); here every change is refused
// below a root of the sandbox ($LINESCOPE_DRIVES_ROOT and
// $LINESCOPE_REGISTRY_ROOT, or their defaults in the user's configuration
// folder): false, or -1, with errno EACCES, and nothing done.
//
// What decides is the folder that was opened, not its name. The folder that
// holds a path's last part is opened (links on the way followed, as the
// system follows them) and checked by its identity: it, and each folder
// above it reached through "..", is compared by device and inode with the
// roots. The change is then made in that folder by the last part's name,
// never through a symbolic link there: a folder exchanged for a link after
// the check is not reached, and a link at the last part is neither followed
// nor written through. The path as it is written is refused as well when it
// names a place below a root ("." and ".." taken lexically, or where the
// system resolves its nearest existing part, a link at its last part
// followed), so that such a refusal says EACCES however it is spelled.
//
// What the guard cannot see: a file is judged by the folder of the name it
// is opened under, so another hard link to a file below a root, made
// outside, is written as any file outside. A folder moved below a root
// after its check (by a rename, which needs the right to change there) is
// not seen, and neither is a folder of a root mounted elsewhere (a bind
// mount): it lies below the mount's place.
//
//   const int fd = bypath::Open(path, O_WRONLY | O_CREAT | O_TRUNC, 0666);   // -1 (EACCES) below the drives
//
// Every change of platform/ by a path goes through these calls; a test
// reads the sources to hold them to it.
namespace ls::platform::bypath {

// A folder of this machine held open to change in: checked once it is
// opened (a root of the sandbox or a folder below one is refused, EACCES),
// then changed only by the names of its entries. The path as it is written
// is judged where the folder is opened (by OpenHolding with its last part,
// whose name the changes then take); any other name is judged by the held
// folder alone. A name is a single part (no '/'); "." and ".." reach no
// other folder to change: a folder opened through them is checked as any
// other.
class Folder {
public:
    Folder() = default;
    ~Folder() { Close(); }
    Folder(Folder&& other) noexcept;
    Folder& operator=(Folder&& other) noexcept;
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    // Opens the folder that holds the path's last part (trailing '/' left
    // out; a path without '/' has it in the process's folder), links on the
    // way followed, and gives that part's name. With `make` the missing
    // folders are made, each 0700 and each inside the one before once that
    // one is checked. False with errno: EACCES for a root or a folder below
    // one (also one that a missing folder would be made in, and a path whose
    // last part, as it is written, lies below a root), ENOENT for an empty
    // path, EISDIR for "/", the system's reason otherwise.
    bool OpenHolding(const std::string& path, std::string& name, bool make = false);
    // Opens the folder `name` of a held folder, never through a link there
    // (ENOTDIR, as for anything else that is no folder), and checks it.
    bool OpenIn(const Folder& parent, const std::string& name);
    // Closes the folder; errno is kept.
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    int Descriptor() const { return fd_; }
    // Hands the descriptor over to the caller, who closes it; this object
    // holds nothing afterwards.
    int Release();

    // open(2) of a name of the folder, with O_NOFOLLOW added: a folder
    // opened so is checked as a held one. -1 with errno.
    int OpenFile(const std::string& name, int flags, mode_t mode = 0) const;
    // The same for a regular file only (OpenRegularAt of File.h).
    int OpenRegular(const std::string& name, int flags, mode_t mode = 0) const;
    // mkdir(2) of a folder with exactly `mode` (the owner bits the umask
    // took are given back). False with errno (EEXIST for any entry there).
    bool MakeFolder(const std::string& name, mode_t mode) const;
    // unlink(2): a link there is removed itself.
    bool Unlink(const std::string& name) const;
    // bind(2) of the local socket `socket` to the name, which makes the
    // socket's file there, with `mode` less the umask. The name is reached
    // through the process's own view of the held folder (/proc/self/fd), or
    // where that is missing (a chroot without /proc) from a thread whose
    // working folder is the held one; false (with errno) when neither can
    // be had, never bound by the path again.
    bool BindLocalSocket(int socket, const std::string& name, mode_t mode) const;

private:
    int fd_ = -1;
};

// open(2) of a path for a change (a file to be created, written or
// truncated; a folder to be changed in): Folder::OpenHolding, then
// Folder::OpenFile.
int Open(const std::string& path, int flags, mode_t mode = 0);
// The same for a regular file only: Folder::OpenRegular.
int OpenRegular(const std::string& path, int flags, mode_t mode = 0);
// unlink(2) of a path (a link at its last part is removed itself):
// Folder::OpenHolding, then Folder::Unlink.
bool Unlink(const std::string& path);

} // namespace ls::platform::bypath
