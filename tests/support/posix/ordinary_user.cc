/*
 * Forks so that giving up root ends with the child, whose exit code carries the result of the
 * check back.
 */
#include "tests/support/posix/ordinary_user.h"

#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tobrisk::test_support {

bool AsOrdinaryUser(const std::function<bool()>& check) {
  const pid_t child = fork();
  if (child == 0) {
    if (geteuid() == 0) {
      const passwd* nobody = getpwnam("nobody");
      // The group goes first: after setuid the process may no longer change it.
      if (nobody == nullptr || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) {
        _exit(2);
      }
    }
    _exit(check() ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace tobrisk::test_support
