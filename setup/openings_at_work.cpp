#include "setup/openings_at_work.h"

namespace {

// One count held: up while the object lives. It keeps the counts alive, since an opener's thread
// may drop its token after the OpeningsAtWork is gone.
template <class Counts>
class Counted {
 public:
  Counted(std::shared_ptr<Counts> counts, int Counts::*which)
      : counts_(std::move(counts)), which_(which) {
    std::lock_guard<std::mutex> lock(counts_->mutex);
    ++((*counts_).*which_);
  }
  ~Counted() {
    std::lock_guard<std::mutex> lock(counts_->mutex);
    --((*counts_).*which_);
  }
  Counted(const Counted&) = delete;
  Counted& operator=(const Counted&) = delete;

 private:
  const std::shared_ptr<Counts> counts_;
  int Counts::*const which_;
};

}  // namespace

OpeningsAtWork::Token OpeningsAtWork::Count(const std::shared_ptr<Counts>& counts,
                                            int Counts::*which) {
  return std::make_shared<Counted<Counts>>(counts, which);
}

OpeningsAtWork::Token OpeningsAtWork::Opening() const { return Count(counts_, &Counts::opening); }

OpeningsAtWork::Token OpeningsAtWork::Telling() const { return Count(counts_, &Counts::telling); }

bool OpeningsAtWork::Settled(bool patienceOver) const {
  std::lock_guard<std::mutex> lock(counts_->mutex);
  return counts_->telling == 0 && (counts_->opening == 0 || patienceOver);
}
