/*
 * Counts requests, bytes, failures and queue reports per user and subtracts what an upload
 * delivered. The Add methods reach a record through EnsureUser and change it under the lock. An
 * upload takes a Snapshot, sends it without the lock and hands the same copy to RemoveDelivered,
 * so the live records may have grown between the two calls.
 */
#include "manager/monitoring/stats/user_statistics.h"

#include "manager/core/logs/log_time.h"

namespace {

// The text's front without the delivered entries, when the text still begins with them.
void DropFront(std::string& text, const std::string& delivered) {
  // Entries are only appended, so the live text normally begins with the delivered one: "A ,B ,C
  // ," without "A ,B ," leaves "C ,". An empty delivered text matches and removes nothing. A text
  // that begins otherwise, or is shorter, is dropped whole.
  if (text.compare(0, delivered.size(), delivered) == 0) {
    text.erase(0, delivered.size());
  } else {
    text.clear();
  }
}

template <class Count>
Count Lowered(Count live, Count delivered) {
  // Compared before subtracting, since an unsigned count would wrap: 7 live and 5 delivered leave
  // 2, while 3 and 5 leave 0.
  return live > delivered ? static_cast<Count>(live - delivered) : Count{0};
}

}  // namespace

UserStatistics::UserStatistics(TimeOfDay time_of_day) : time_of_day_(std::move(time_of_day)) {}

std::string UserStatistics::LocalTimeOfDay() {
  // "yyyy-mm-dd hh:nn:ss": the time of day is the part after the blank.
  return manager::FormatStamp(manager::ToLocalStamp(manager::LogClock::now()), false).substr(11);
}

QVSdkInfo& UserStatistics::EnsureUser(const std::string& cornbr, const std::string& lgnnam) {
  // The reference is good only while the lock is held, as RemoveDelivered may erase the record.
  return groups_[cornbr][lgnnam];
}

void UserStatistics::AddRequest(const std::string& cornbr, const std::string& lgnnam) {
  std::lock_guard guard(lock_);
  ++EnsureUser(cornbr, lgnnam).ReqCnt;
}

void UserStatistics::AddBytes(const std::string& cornbr, const std::string& lgnnam,
                              uint32_t bytes) {
  std::lock_guard guard(lock_);
  uint32_t& total = EnsureUser(cornbr, lgnnam).ReqByte;
  // Over the ceiling, the call's own bytes are not counted: 4294000499 becomes 4293999999 whatever
  // is added. A total equal to the ceiling still takes the addition.
  if (total > kRequestByteCeiling) {
    total = kRequestByteCeiling;
  } else {
    total += bytes;  // unsigned: may pass the ceiling by this one addition
  }
}

void UserStatistics::AddFailure(const std::string& cornbr, const std::string& lgnnam,
                                const std::string& funnam, const std::string& error) {
  std::lock_guard guard(lock_);
  QVSdkInfo& info = EnsureUser(cornbr, lgnnam);
  ++info.ReqFail;
  ++info.Failures[funnam + "+" + error];
}

void UserStatistics::AddQueueBusy(const std::string& cornbr, const std::string& lgnnam) {
  // Asked before locking, so the time function passed to the constructor does not run under the
  // lock.
  const std::string entry = time_of_day_() + " ,";
  std::lock_guard guard(lock_);
  EnsureUser(cornbr, lgnnam).QueueBusy += entry;
}

void UserStatistics::AddQueueFull(const std::string& cornbr, const std::string& lgnnam) {
  const std::string entry = time_of_day_() + " ,";
  std::lock_guard guard(lock_);
  EnsureUser(cornbr, lgnnam).QueueFull += entry;
}

StatisticsGroups UserStatistics::Snapshot() const {
  std::lock_guard guard(lock_);
  return groups_;
}

void UserStatistics::RemoveDelivered(const std::string& cornbr, const StatisticsGroup& delivered) {
  std::lock_guard guard(lock_);
  const auto group = groups_.find(cornbr);
  if (group == groups_.end()) return;
  // Walks the delivered copy, not the live map, so erasing a user below does not disturb the loop.
  // For that reason delivered must not refer into groups_.
  for (const auto& [lgnnam, sent] : delivered) {
    const auto user = group->second.find(lgnnam);
    if (user == group->second.end()) continue;
    QVSdkInfo& live = user->second;
    live.ReqCnt = Lowered(live.ReqCnt, sent.ReqCnt);
    live.ReqFail = Lowered(live.ReqFail, sent.ReqFail);
    live.ReqByte = Lowered(live.ReqByte, sent.ReqByte);
    DropFront(live.QueueBusy, sent.QueueBusy);
    DropFront(live.QueueFull, sent.QueueFull);
    for (const auto& [key, count] : sent.Failures) {
      const auto failure = live.Failures.find(key);
      if (failure == live.Failures.end()) continue;
      failure->second = Lowered(failure->second, count);
      // A key left with the count 0 would keep the record unequal to a new one, and the user would
      // not be removed below.
      if (failure->second == 0) live.Failures.erase(failure);
    }
    if (live == QVSdkInfo{}) group->second.erase(user);
  }
  if (group->second.empty()) groups_.erase(group);
}
