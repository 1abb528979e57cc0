#pragma once

#include <sys/stat.h>

namespace lexiweave {

// Gives `copy`, a new file open for writing, what makes `original` the
// user's file besides its text: owner and group, extended attributes (ACLs
// are the attribute system.posix_acl_access; security labels, user
// attributes) and mode, in the order in which none undoes another (a change
// of owner clears set-ID bits and file capabilities). `status` is the
// original's. False when any of them cannot be given here exactly: a user
// who is not root cannot give a file away, nor a group they are not in.
bool giveIdentityOf(int original, const struct stat &status, int copy);

} // namespace lexiweave
