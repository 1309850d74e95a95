// Test support: a second, unprivileged account, for tests where root runs
// the tools over files a hostile local user owns. Only root can make one and
// hand files to it; elsewhere such tests are skipped.
#pragma once

#include <pwd.h>
#include <stdlib.h>
#include <sys/types.h>
#include <unistd.h>

#include <string>

namespace support {

struct OtherUser {
    uid_t Uid = 0;
    gid_t Gid = 0;
};

// Finds the account, creating it the first time; false when the test does
// not run as root or no account can be made. Tests run in parallel, so a
// creation that loses the race to another finds the account afterwards.
inline bool FindOtherUser(OtherUser& user) {
    if (geteuid() != 0) return false;
    const char* name = "pctestguest";
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (struct passwd* entry = getpwnam(name)) {
            user.Uid = entry->pw_uid;
            user.Gid = entry->pw_gid;
            return true;
        }
        if (system("useradd --system --no-create-home --shell /usr/sbin/nologin "
                   "pctestguest >/dev/null 2>&1") != 0)
            usleep(100000);
        endpwent();
    }
    return false;
}

}  // namespace support

// Skips the test unless it runs as root with a second account in `user`.
#define REQUIRE_OTHER_USER(user)                                                     \
    do {                                                                             \
        if (!support::FindOtherUser(user)) GTEST_SKIP() << "needs root and useradd"; \
    } while (0)
