#pragma once
#include <string>
#include <sys/types.h>
#include <sys/un.h>

// Changes of this machine's files made by their paths: for the files that
// are no part of the installer's world (the configuration, the recorder's
// trace files, the locks and the link directory). The drives and the
// registry store are changed only in folders held open and checked
// (FolderHandle), so each call here refuses a path below a root of the
// sandbox: false, or -1, with errno EACCES, and nothing done.
//
//   const int fd = bypath::Open(path, O_WRONLY | O_CREAT | O_TRUNC, 0666);   // -1 (EACCES) below the drives
//
// Every change of platform/ by a path goes through these calls; a test
// reads the sources to hold them to it.
namespace ls::platform {

// True when the path lies below the drives root or the registry root
// ($LINESCOPE_DRIVES_ROOT and $LINESCOPE_REGISTRY_ROOT, or their defaults
// in the user's configuration folder): as it is
// written ("." and ".." taken lexically, against the process's folder when
// it is relative), or as the system resolves its nearest existing part (a
// link outside that leads below a root counts, and so does a path that
// exists and leads there itself). A root itself is not below it.
bool UnderSandboxRoots(const std::string& path);

namespace bypath {

// open(2) for a change: a file to be created, written or truncated, or a
// folder to be changed in; OpenRegular opens only a regular file
// (OpenRegularAt of File.h).
int Open(const std::string& path, int flags, mode_t mode = 0);
int OpenRegular(const std::string& path, int flags, mode_t mode = 0);
// mkdir(2), chmod(2) and unlink(2).
bool MakeFolder(const std::string& path, mode_t mode);
bool SetMode(const std::string& path, mode_t mode);
bool Unlink(const std::string& path);
// bind(2) of a local socket to its path, which makes the socket's file.
bool BindLocalSocket(int fd, const sockaddr_un& address);

} // namespace bypath

} // namespace ls::platform
