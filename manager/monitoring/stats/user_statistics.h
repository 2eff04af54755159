// The run statistics of the bank users whose requests pass through the request service, grouped
// by corporation number (CORNBR) and, inside a group, by login name (LGNNAM). Both keys are kept
// exactly as passed (no trimming, no case change; the empty text is a key like any other) and
// both maps are ordered byte-wise.
//
// Threads: every operation takes the table's lock; the request threads add while the statistics
// thread takes snapshots and removes what an upload delivered. The lock is held only for a map
// look-up and a counter change or a short append.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

// The statistics of one user; a new record holds zeros and empty texts.
struct QVSdkInfo {
  int32_t ReqCnt = 0;
  int32_t ReqFail = 0;
  uint32_t ReqByte = 0;
  std::string QueueBusy;                    // one "hh:nn:ss ," entry per congested-queue report
  std::string QueueFull;                    // one "hh:nn:ss ," entry per full-queue report
  std::map<std::string, int32_t> Failures;  // function name + "+" + error text -> count

  bool operator==(const QVSdkInfo&) const = default;
};

// One corporation's users by login name.
using StatisticsGroup = std::map<std::string, QVSdkInfo>;
// Every group by corporation number.
using StatisticsGroups = std::map<std::string, StatisticsGroup>;

// The byte total is held under this ceiling: a total above it is set back to it instead of being
// raised further.
inline constexpr uint32_t kRequestByteCeiling = 4'293'999'999u;

class UserStatistics {
 public:
  // The local time of day as "hh:nn:ss" (24-hour), for the queue entries.
  using TimeOfDay = std::function<std::string()>;

  explicit UserStatistics(TimeOfDay time_of_day = LocalTimeOfDay);
  UserStatistics(const UserStatistics&) = delete;
  UserStatistics& operator=(const UserStatistics&) = delete;

  void AddRequest(const std::string& cornbr, const std::string& lgnnam);
  void AddBytes(const std::string& cornbr, const std::string& lgnnam, uint32_t bytes);
  void AddFailure(const std::string& cornbr, const std::string& lgnnam, const std::string& funnam,
                  const std::string& error);
  void AddQueueBusy(const std::string& cornbr, const std::string& lgnnam);
  void AddQueueFull(const std::string& cornbr, const std::string& lgnnam);

  // A copy of every group.
  StatisticsGroups Snapshot() const;
  // Takes what an upload of the group delivered (a copy made by Snapshot) off the live group:
  // counts are lowered by the delivered counts, the delivered queue entries dropped from the
  // front of the lists, and users (then the group) left as new records are removed. What the
  // request threads added meanwhile stays for the next upload.
  void RemoveDelivered(const std::string& cornbr, const StatisticsGroup& delivered);

  static std::string LocalTimeOfDay();

 private:
  // The user's record, made with its group when missing; the lock is held.
  QVSdkInfo& EnsureUser(const std::string& cornbr, const std::string& lgnnam);

  TimeOfDay time_of_day_;
  mutable std::mutex lock_;
  StatisticsGroups groups_;
};
