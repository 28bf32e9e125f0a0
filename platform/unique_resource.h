// The owner of a resource of the system, such as a file descriptor or a
// handle: whoever holds it releases the resource exactly once, however the
// holder is left. `Traits` describes the kind:
//   Value           the type of the resource;
//   Error           the type of the system's error codes, 0 for success;
//   Invalid()       the value that stands for no resource;
//   Release(value)  releases it; 0 or the error code of the failure.
#pragma once

namespace tobrisk {

template <class Traits>
class UniqueResource {
 public:
  using Value = typename Traits::Value;
  using Error = typename Traits::Error;

  UniqueResource() = default;
  // Takes `value`, which may be Invalid() (owning nothing), as the system
  // gives it on failure.
  explicit UniqueResource(Value value) : value_(value) {}
  UniqueResource(UniqueResource&& other) noexcept : value_(other.Take()) {}
  UniqueResource& operator=(UniqueResource&& other) noexcept {
    if (this != &other) {
      Close();
      value_ = other.Take();
    }
    return *this;
  }
  UniqueResource(const UniqueResource&) = delete;
  UniqueResource& operator=(const UniqueResource&) = delete;
  // Releases the resource and ignores how that went: this is the way out
  // after a failure, which is then the one that counts.
  ~UniqueResource() { Close(); }

  bool valid() const { return value_ != Traits::Invalid(); }
  Value get() const { return value_; }

  // Releases the resource now. Returns 0 or the system's error code; the
  // resource is given up either way and never released a second time.
  Error Close() { return valid() ? Traits::Release(Take()) : Error{0}; }

 private:
  Value Take() {
    const Value value = value_;
    value_ = Traits::Invalid();
    return value;
  }

  Value value_ = Traits::Invalid();
};

}  // namespace tobrisk
