// The owner of a file descriptor: whoever holds it closes the descriptor,
// exactly once, however the holder is left.
#pragma once

namespace tobrisk {

class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  // Closes the descriptor and ignores how that went: this is the way out
  // after a failure, which is then the one that counts.
  ~UniqueFd();

  bool valid() const { return fd_ >= 0; }
  int get() const { return fd_; }

  // Closes the descriptor now. Returns 0 or the errno value of the failure.
  // Linux releases the descriptor whatever close() answers, EINTR included,
  // so it is given up either way and never closed a second time.
  int Close();

 private:
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

  int fd_ = -1;
};

}  // namespace tobrisk
