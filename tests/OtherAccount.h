#pragma once
// The account tests run a second account as, beside root: permissions bind
// root only as another user.

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace otheraccount {

// The user nobody where the tests run as root and it exists; else null.
inline const passwd* nobody() { return ::geteuid() == 0 ? ::getpwnam("nobody") : nullptr; }

// In a new process before it runs anything (a QProcess's child modifier, a
// forked child): becomes the account of these ids, or ends with 97. Given
// the ids, as looking an account up is not safe there.
inline void become(uid_t uid, gid_t gid)
{
    if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
        ::_exit(97);
}

} // namespace otheraccount
