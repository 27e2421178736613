// What a name stands for: device, inode, time made, and for a file its size and time of change.
#include "FileIdentity.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace ls::platform {

// Takes a snapshot of what stands at a name with one statx call and carries it to text and back.
// IdentityOf splits a path into a held folder and a last name and hands both to IdentityIn, which
// fills the fields. Text and FromText mirror each other, so a change to field order or separators
// must be made in both. The calls that fill an identity empty it first, so a refusal leaves
// kNothing in it.
std::string FileIdentity::Text() const {
    // Holds the longest file text: "F:", seven numbers of at most 20 characters and six separators
    // make 148, plus the terminator.
    char text[160];
    if (kind == kNothing) return "-";
    if (kind == kFolder)
        std::snprintf(text, sizeof text, "D:%" PRIu64 ":%" PRIu64 ":%" PRId64 ".%09" PRId64, device, inode, madeSeconds,
                      madeNanoseconds);
    else
        std::snprintf(text, sizeof text,
                      "F:%" PRIu64 ":%" PRIu64 ":%" PRId64 ".%09" PRId64 ":%" PRId64 ":%" PRId64 ".%09" PRId64, device,
                      inode, madeSeconds, madeNanoseconds, size, changedSeconds, changedNanoseconds);
    return text;
}

bool FileIdentity::FromText(const std::string& text, FileIdentity& identity) {
    identity = FileIdentity();
    if (text == "-") return true;
    // Parsed into a local, so that a text refused half way leaves nothing of itself in the
    // caller's identity.
    FileIdentity id;
    int used = 0;
    // %n stores the characters consumed but does not count in sscanf's result, hence 4 here and 7
    // for a file.
    if (text.size() > 2 && text[0] == 'D' &&
        std::sscanf(text.c_str(), "D:%" SCNu64 ":%" SCNu64 ":%" SCNd64 ".%" SCNd64 "%n", &id.device, &id.inode,
                    &id.madeSeconds, &id.madeNanoseconds, &used) == 4) {
        id.kind = kFolder;
    } else if (text.size() > 2 && text[0] == 'F' &&
               std::sscanf(text.c_str(),
                           "F:%" SCNu64 ":%" SCNu64 ":%" SCNd64 ".%" SCNd64 ":%" SCNd64 ":%" SCNd64 ".%" SCNd64 "%n",
                           &id.device, &id.inode, &id.madeSeconds, &id.madeNanoseconds, &id.size, &id.changedSeconds,
                           &id.changedNanoseconds, &used) == 7) {
        id.kind = kFile;
    } else {
        return false;
    }
    // Refuses trailing text: "D:1:2:3.000000004x" yields its four fields, but only 17 of 18
    // characters were used.
    if (size_t(used) != text.size()) return false;
    identity = id;
    return true;
}

Reading IdentityIn(const FolderHandle& folder, const std::string& name, FileIdentity& identity) {
    identity = FileIdentity();
    if (!folder.IsOpen()) return Reading::Failure(EBADF);
    struct statx st;
    if (::statx(folder.Descriptor(), name.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &st) != 0)
        return errno == ENOENT ? Reading::Nothing() : Reading::Failure(errno);
    identity.device = uint64_t(makedev(st.stx_dev_major, st.stx_dev_minor));
    identity.inode = uint64_t(st.stx_ino);
    // Without a birth time from the file system the zeros of the reset stay, and equality then
    // rests on the other fields.
    if (st.stx_mask & STATX_BTIME) {
        identity.madeSeconds = int64_t(st.stx_btime.tv_sec);
        identity.madeNanoseconds = int64_t(st.stx_btime.tv_nsec);
    }
    if (S_ISDIR(st.stx_mode)) {
        identity.kind = FileIdentity::kFolder;
    } else {
        identity.kind = FileIdentity::kFile;
        identity.size = int64_t(st.stx_size);
        identity.changedSeconds = int64_t(st.stx_mtime.tv_sec);
        identity.changedNanoseconds = int64_t(st.stx_mtime.tv_nsec);
    }
    return Reading::Done();
}

Reading IdentityOf(const std::string& path, FileIdentity& identity) {
    identity = FileIdentity();
    FolderHandle folder;
    std::string name;
    uint32_t error = 0;
    if (!folder.OpenHolding(path, name, false, &error)) {
        if (error == winerr::kPathNotFound || error == winerr::kFileNotFound) return Reading::Nothing();
        // Refusals other than a missing path or a bad drive all become EACCES here, so this errno
        // need not be the system's own.
        return Reading::Failure(error == winerr::kInvalidDrive ? EXDEV : EACCES);
    }
    return IdentityIn(folder, name, identity);
}

} // namespace ls::platform
