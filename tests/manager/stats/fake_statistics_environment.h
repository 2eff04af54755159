// A statistics environment of fixed values that records the logs and posts, with scripted post
// answers and an optional gate that holds posts until the test opens it.
#pragma once

#include <condition_variable>
#include <deque>
#include <initializer_list>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "framework/types/t_exception.h"
#include "manager/monitoring/stats/statistics_environment.h"

// One call of Post as it arrived. It is stored before the answer is chosen, so failed and raising
// posts are recorded too.
struct RecordedPost {
  std::string server;
  std::string path;
  std::string proxy;
  std::string data;
};

// Records of the setting "hosts" from (name, host) pairs.
inline QVPropertyVector HostRecords(
    std::initializer_list<std::pair<std::string, std::string>> rows) {
  QVPropertyVector records;
  for (const auto& [name, host] : rows) {
    QVProperty record;
    record["name"] = name;
    record["host"] = host;
    records.push_back(record);
  }
  return records;
}

// The outcome of one post. Post looks at raise first, then ok decides whether reply or error is
// handed out. A default-constructed answer is a success with an empty reply, which is what Post
// gives when nothing is scripted.
struct PostAnswer {
  bool ok = true;
  std::string reply;
  std::string error;
  bool raise = false;  // raises TException(error) instead

  static PostAnswer Replied(std::string text) { return {true, std::move(text), "", false}; }
  static PostAnswer Failed(std::string text) { return {false, "", std::move(text), false}; }
  static PostAnswer Raising(std::string text) { return {false, "", std::move(text), true}; }
};

// The public settings are read without lock_, so set them before another thread uses the object.
// The recorded lists and the scripted answers are guarded by lock_, and the accessors return
// copies that later calls cannot change.
class FakeStatisticsEnvironment : public StatisticsEnvironment {
 public:
  std::string version = "1.0";
  std::string os = "W";
  std::string mac = "0A1B2C3D4E5F";
  std::string proxy = "NONEPROXY";
  std::string selected = "bank";
  QVPropertyVector hosts = HostRecords({{"bank", "127.0.0.1:8080"}});
  int64_t now = 1000;
  bool raise_on_proxy = false;

  void AttachToMainThread(uint32_t id) override {
    std::lock_guard guard(lock_);
    attached_.push_back(id);
  }
  int64_t Now() override { return now; }
  void WriteTraceLog(const std::string& text, int level) override {
    std::lock_guard guard(lock_);
    // The level is kept in front of the text: "x" at level 2 is stored as "2:x".
    trace_log_.push_back(std::to_string(level) + ":" + text);
  }
  void WriteSysLog(const std::string& text, int level) override {
    std::lock_guard guard(lock_);
    sys_log_.push_back(std::to_string(level) + ":" + text);
  }
  std::string ProductVersion() override { return version; }
  std::string OsVersionText() override { return os; }
  std::string MacAddress() override { return mac; }
  std::string ProxySetting() override {
    if (raise_on_proxy) throw TException("QVCrypt is not loaded.");
    return proxy;
  }
  QVPropertyVector ServerRecords() override { return hosts; }
  std::string SelectedServerName() override { return selected; }

  bool Post(const std::string& server, const std::string& path, const std::string& proxy_text,
            const std::string& data, std::string& reply, std::string& error) override {
    std::unique_lock guard(lock_);
    // Recording and notifying come before the wait, so a test can hold the posts, wait for one to
    // arrive and inspect it while its caller is still blocked.
    posts_.push_back({server, path, proxy_text, data});
    changed_.notify_all();
    // The wait releases lock_ while it blocks, so Answer, HoldPosts and Posts still get through.
    changed_.wait(guard, [this] { return !held_; });
    PostAnswer answer;
    // The answer is taken only after the gate has opened, so one queued during the hold still
    // counts. Each answer serves one post, first in, first out.
    if (!answers_.empty()) {
      answer = answers_.front();
      answers_.pop_front();
    }
    if (answer.raise) throw TException(answer.error);
    if (answer.ok) {
      reply = answer.reply;
    } else {
      // Only one of reply and error is written; the other keeps the caller's value.
      error = answer.error;
    }
    return answer.ok;
  }

  void Answer(PostAnswer answer) {
    std::lock_guard guard(lock_);
    answers_.push_back(std::move(answer));
  }
  // Held posts wait without a time limit, so a test has to open the gate before it joins a posting
  // thread.
  void HoldPosts(bool held) {
    std::lock_guard guard(lock_);
    held_ = held;
    changed_.notify_all();
  }
  // Waits until count posts have arrived.
  void WaitForPosts(size_t count) {
    // Counts all posts since construction, answered or not, and blocks for good if fewer arrive.
    std::unique_lock guard(lock_);
    changed_.wait(guard, [&] { return posts_.size() >= count; });
  }
  std::vector<RecordedPost> Posts() {
    std::lock_guard guard(lock_);
    return posts_;
  }
  std::vector<std::string> TraceLog() {
    std::lock_guard guard(lock_);
    return trace_log_;
  }
  std::vector<std::string> SysLog() {
    std::lock_guard guard(lock_);
    return sys_log_;
  }
  std::vector<uint32_t> Attached() {
    std::lock_guard guard(lock_);
    return attached_;
  }

 private:
  std::mutex lock_;
  // Serves two conditions, a post arriving and the gate opening, so notify_all is needed: a single
  // wake-up could go to a waiter whose condition does not hold.
  std::condition_variable changed_;
  bool held_ = false;
  std::deque<PostAnswer> answers_;
  std::vector<RecordedPost> posts_;
  std::vector<std::string> trace_log_;
  std::vector<std::string> sys_log_;
  std::vector<uint32_t> attached_;
};
