// The openings the installer handed to the desktop whose outcome is still to come, and the
// refusals of those that failed while their box shows. The desktop's opener may fail seconds
// after it started (while it looks for a program), when the user has already pressed Finish:
// the program waits for such openings before it ends, a bounded while for an outcome and as long
// as a refusal's box shows, so that a late failure is still said.
//
// Threads: any; the counts are guarded. An opening's token may be dropped on the opener's
// watching thread, after the installer's windows have gone.
#pragma once

#include <chrono>
#include <memory>
#include <mutex>

class OpeningsAtWork {
 public:
  // How long the program waits at its end for openings still at work.
  static constexpr std::chrono::milliseconds kPatience{5000};

  // Marks one state (an opening at work, a refusal being told) while the token is held.
  using Token = std::shared_ptr<void>;

  // An opening whose outcome is to come: at work until the token and all its copies are dropped.
  Token Opening() const;
  // A refusal whose box shows: told once the token is dropped.
  Token Telling() const;

  // Whether the program may end: nothing is at work, or, once its patience is over, at least no
  // refusal is being shown (a box that showed is always answered first).
  bool Settled(bool patienceOver) const;

 private:
  struct Counts {
    std::mutex mutex;
    int opening = 0;
    int telling = 0;
  };
  static Token Count(const std::shared_ptr<Counts>& counts, int Counts::*which);

  std::shared_ptr<Counts> counts_ = std::make_shared<Counts>();
};
