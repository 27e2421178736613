/*
 * Finds ids that belong to no account and lets a root process drop to one of them for good.
 */
#include "OtherUser.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace ls::test {

bool CanActAsOtherUser() { return ::geteuid() == 0; }

uid_t UnusedUserId(unsigned n) {
    unsigned found = 0;
    for (uid_t uid = 61000; uid < 65000; ++uid) {
        if (::getpwuid(uid) || ::getgrgid(gid_t(uid))) continue;
        if (found++ == n) return uid;
    }
    return uid_t(65000 + n);
}

bool BecomeUser(uid_t uid) {
    // Groups go first: once setuid has given up root, the kernel would refuse both group calls.
    return ::setgroups(0, nullptr) == 0 && ::setgid(gid_t(uid)) == 0 && ::setuid(uid) == 0 && ::geteuid() == uid;
}

} // namespace ls::test
