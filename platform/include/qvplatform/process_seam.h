// A process-wide seam: one replaceable implementation of an interface that code reaches through
// an accessor, with the built-in implementation used while nothing is installed. Tests (and module
// start-up code) install their own and get the previous one back to restore it.
//
// Thread-safe: the installed pointer is atomic, so readers on other threads see either the old or
// the new implementation; the caller keeps an installed object alive while it is installed.
#pragma once

#include <atomic>

namespace platform {

template <typename T>
class ProcessSeam {
 public:
  constexpr ProcessSeam() = default;
  ProcessSeam(const ProcessSeam&) = delete;
  ProcessSeam& operator=(const ProcessSeam&) = delete;

  // Installs `replacement` (not owned; nullptr restores the built-in one) and returns the
  // previously installed one.
  T* Install(T* replacement) { return installed_.exchange(replacement, std::memory_order_acq_rel); }

  // The installed implementation, or nullptr while none is installed.
  T* Installed() const { return installed_.load(std::memory_order_acquire); }

  // The installed implementation, else `builtIn`.
  T& Or(T& builtIn) const {
    T* installed = Installed();
    return installed != nullptr ? *installed : builtIn;
  }

 private:
  std::atomic<T*> installed_{nullptr};
};

// Installs an implementation through a seam's install function for the guard's lifetime and puts
// the previous one back when it ends. For tests.
template <typename T>
class ScopedSeam {
 public:
  using InstallFunction = T* (*)(T*);

  ScopedSeam(InstallFunction install, T* replacement)
      : install_(install), previous_(install(replacement)) {}
  ~ScopedSeam() { install_(previous_); }
  ScopedSeam(const ScopedSeam&) = delete;
  ScopedSeam& operator=(const ScopedSeam&) = delete;

 private:
  InstallFunction install_;
  T* previous_;
};

}  // namespace platform
