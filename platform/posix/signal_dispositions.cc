/*
 * Sets both signals to SIG_IGN through one shared record; programs started by exec inherit this.
 */
#include "platform/posix/signal_dispositions.h"

#include <signal.h>

namespace tobrisk {

void SetSignalDispositions() {
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
  sigaction(SIGXFSZ, &ignore, nullptr);
}

}  // namespace tobrisk
