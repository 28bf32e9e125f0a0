#include "core/posix/view_fault_guard.h"

#include <pthread.h>
#include <setjmp.h>
#include <signal.h>

#include <atomic>
#include <mutex>

#include "core/find_tag_variants.h"

namespace tobrisk {
namespace {

// What the handler needs of the search that runs on its thread. The jump
// is only taken from inside the search, a leaf that holds no locks,
// allocates nothing and has nothing to destroy.
struct Guard {
  sigjmp_buf jump;
  const std::uint8_t* begin = nullptr;
  const std::uint8_t* end = nullptr;
  volatile sig_atomic_t armed = 0;
};
thread_local Guard guard;

std::mutex installation_lock;
int holds = 0;
struct sigaction previous;

// Hands the signal to the handler that was there before this one, as the
// system would have.
void PassOn(int signal, siginfo_t* info, void* context) {
  const struct sigaction& before = previous;
  if ((before.sa_flags & SA_SIGINFO) != 0) {
    before.sa_sigaction(signal, info, context);
    return;
  }
  const bool sent = info == nullptr || info->si_code <= 0;  // by kill, raise, sigqueue
  if (before.sa_handler == SIG_IGN && sent) return;
  if (before.sa_handler == SIG_DFL || before.sa_handler == SIG_IGN) {
    // The default action, which a fault cannot be kept from: the faulting
    // access runs again once this returns, and a signal that was sent
    // comes again as soon as the handler has ended and unblocked it.
    struct sigaction default_action = {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    sigaction(signal, &default_action, nullptr);
    if (sent) raise(signal);
    return;
  }
  before.sa_handler(signal);
}

void OnBusError(int signal, siginfo_t* info, void* context) {
  Guard& mine = guard;
  if (mine.armed != 0 && info != nullptr && info->si_code > 0) {
    const auto* address = static_cast<const std::uint8_t*>(info->si_addr);
    if (address >= mine.begin && address < mine.end) {
      mine.armed = 0;
      siglongjmp(mine.jump, 1);
    }
  }
  PassOn(signal, info, context);
}

}  // namespace

bool BusHandlerHold::Take() {
  if (held_) return true;
  const std::lock_guard<std::mutex> lock(installation_lock);
  if (holds == 0) {
    struct sigaction action = {};
    action.sa_sigaction = OnBusError;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    if (sigaction(SIGBUS, &action, &previous) != 0) return false;
  }
  ++holds;
  held_ = true;
  return true;
}

BusHandlerHold::~BusHandlerHold() {
  if (!held_) return;
  const std::lock_guard<std::mutex> lock(installation_lock);
  if (--holds == 0) sigaction(SIGBUS, &previous, nullptr);
}

bool FindTagGuarded(const std::uint8_t* view, std::size_t view_length, const std::uint8_t* data,
                    std::size_t count, std::size_t* found) {
  // Chosen before the guard is armed: the choice, made once, takes a lock.
  const auto find = ChosenFindTagVariant().find;
  Guard& mine = guard;
  // The signal mask is not saved here (that would be a system call per
  // search); after a jump SIGBUS is unblocked by hand below.
  if (sigsetjmp(mine.jump, 0) != 0) {
    sigset_t bus;
    sigemptyset(&bus);
    sigaddset(&bus, SIGBUS);
    pthread_sigmask(SIG_UNBLOCK, &bus, nullptr);
    return false;
  }
  mine.begin = view;
  mine.end = view + view_length;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  mine.armed = 1;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  const std::size_t result = find(data, count);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  mine.armed = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  *found = result;
  return true;
}

}  // namespace tobrisk
