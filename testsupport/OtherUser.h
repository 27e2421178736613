#pragma once
#include <sys/types.h>

// A second user for tests that show what another local user can and cannot
// do. Only root can act as another user; the tests skip otherwise.
namespace ls::test {

// True when this process may take on other user ids.
bool CanActAsOtherUser();
// A user id (and the same group id) that no account of this machine uses,
// different for each `n`; the kernel needs no account to run as it.
uid_t UnusedUserId(unsigned n = 0);
// In a child process: drops to `uid` for good (group too, no supplementary
// groups). False when that fails.
bool BecomeUser(uid_t uid);

} // namespace ls::test
