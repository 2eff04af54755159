// The command line's login reads its credentials beside the program's loop: from a pipe (the run
// command's, which stays open) they arrive while the caller goes on; the end of the input before
// two lines is the refusal, and before its first byte the login given up (no refusal); a stop while
// the input stays open ends the reader at once with nothing; a credentials file must be the user's
// alone.
#include "manager/app/credentials_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <optional>
#include <string>

namespace {

using namespace std::chrono_literals;

// Far beyond what a reading takes; only a reader that hangs reaches it.
constexpr auto kBound = 10s;

constexpr char kInputRefusal[] =
    "the login name and the password are the first two lines of standard input";

class Pipe {
 public:
  Pipe() {
    int ends[2] = {-1, -1};
    if (pipe2(ends, O_CLOEXEC) == 0) {
      read_end_ = ends[0];
      write_end_ = ends[1];
    }
  }
  ~Pipe() {
    CloseWriter();
    if (read_end_ >= 0) close(read_end_);
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;

  bool ok() const { return read_end_ >= 0; }
  int read_end() const { return read_end_; }
  bool Write(const std::string& bytes) {
    return write(write_end_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  }
  void CloseWriter() {
    if (write_end_ >= 0) close(write_end_);
    write_end_ = -1;
  }

 private:
  int read_end_ = -1;
  int write_end_ = -1;
};

// The reader's report that its outcome is there.
class ReadyFlag {
 public:
  std::function<void()> Callback() {
    return [this] {
      std::lock_guard<std::mutex> guard(lock_);
      ready_ = true;
      changed_.notify_all();
    };
  }
  bool Await() {
    std::unique_lock<std::mutex> guard(lock_);
    return changed_.wait_for(guard, kBound, [this] { return ready_; });
  }
  bool ready() {
    std::lock_guard<std::mutex> guard(lock_);
    return ready_;
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  bool ready_ = false;
};

std::optional<CredentialsOutcome> ReadAll(const CredentialsSource& source) {
  ReadyFlag ready;
  CredentialsReader reader(source, ready.Callback());
  if (!ready.Await()) return std::nullopt;
  return reader.Take();
}

struct InputCase {
  const char* name;
  std::string input;
  bool input_ends;  // the writer closes its end after the bytes
  const char* login_name;
  const char* password;
  std::string refusal;  // with no credentials: the refusal's start; empty: the login given up
};

TEST(CredentialsReaderTest, TheFirstTwoLinesOfTheInputAreTheCredentials) {
  const InputCase cases[] = {
      {"two lines, the pipe left open", "hsuser01\nLogin#2026\n", false, "hsuser01", "Login#2026",
       ""},
      {"CR LF line ends", "hsuser01\r\nLogin#2026\r\n", false, "hsuser01", "Login#2026", ""},
      {"a third line is not the password", "hsuser01\nLogin#2026\nmore\n", false, "hsuser01",
       "Login#2026", ""},
      {"the password's line end missing at the end", "hsuser01\nLogin#2026", true, "hsuser01",
       "Login#2026", ""},
      {"the end after one line", "hsuser01\n", true, nullptr, nullptr, kInputRefusal},
      {"the end at once: the login given up, no refusal", "", true, nullptr, nullptr, ""},
      {"an empty password line", "hsuser01\n\n", false, nullptr, nullptr, kInputRefusal},
      {"no line end within the largest credentials",
       "hsuser01\n" + std::string(kLargestCredentials, 'x'), false, nullptr, nullptr,
       "the first two lines of standard input hold more than 4096 bytes"},
  };
  for (const InputCase& input_case : cases) {
    SCOPED_TRACE(input_case.name);
    Pipe pipe;
    ASSERT_TRUE(pipe.ok());
    ASSERT_TRUE(pipe.Write(input_case.input));
    if (input_case.input_ends) pipe.CloseWriter();
    std::optional<CredentialsOutcome> outcome = ReadAll({"", pipe.read_end()});
    ASSERT_TRUE(outcome.has_value()) << "no outcome";
    if (input_case.login_name != nullptr) {
      ASSERT_TRUE(outcome->credentials.has_value()) << outcome->refusal;
      EXPECT_EQ(outcome->credentials->login_name, input_case.login_name);
      EXPECT_EQ(outcome->credentials->password, input_case.password);
      EXPECT_EQ(outcome->refusal, "");
    } else {
      EXPECT_FALSE(outcome->credentials.has_value());
      EXPECT_EQ(outcome->refusal.substr(0, input_case.refusal.size()), input_case.refusal);
      EXPECT_EQ(outcome->given_up, input_case.refusal.empty()) << outcome->refusal;
    }
  }
}

TEST(CredentialsReaderTest, CredentialsTypedLaterArriveWhileTheCallerGoesOn) {
  Pipe pipe;
  ASSERT_TRUE(pipe.ok());
  ReadyFlag ready;
  CredentialsReader reader({"", pipe.read_end()}, ready.Callback());
  // Nothing typed yet: the caller is not held, and there is nothing to take.
  EXPECT_FALSE(reader.Take().has_value());
  EXPECT_FALSE(ready.ready());
  ASSERT_TRUE(pipe.Write("hsuser01\n"));
  ASSERT_TRUE(pipe.Write("Login#2026\n"));
  ASSERT_TRUE(ready.Await());
  std::optional<CredentialsOutcome> outcome = reader.Take();
  ASSERT_TRUE(outcome.has_value());
  ASSERT_TRUE(outcome->credentials.has_value()) << outcome->refusal;
  EXPECT_EQ(outcome->credentials->login_name, "hsuser01");
  // Taken once.
  EXPECT_FALSE(reader.Take().has_value());
}

TEST(CredentialsReaderTest, AStopWhileTheInputStaysOpenEndsTheReaderWithNothing) {
  for (const char* typed : {"", "hsuser01\n"}) {
    SCOPED_TRACE(std::string("typed: ") + typed);
    Pipe pipe;
    ASSERT_TRUE(pipe.ok());
    ASSERT_TRUE(pipe.Write(typed));
    ReadyFlag ready;
    CredentialsReader reader({"", pipe.read_end()}, ready.Callback());
    std::future<void> stopped = std::async(std::launch::async, [&reader] { reader.Stop(); });
    const bool ended = stopped.wait_for(kBound) == std::future_status::ready;
    // A reader that hangs in its read ends once the input does, so that the test ends.
    if (!ended) pipe.CloseWriter();
    stopped.wait();
    EXPECT_TRUE(ended) << "the stop waited for the input";
    EXPECT_FALSE(ready.ready());
    EXPECT_FALSE(reader.Take().has_value());
  }
}

TEST(CredentialsReaderTest, ACredentialsFileMustBeTheUsersAlone) {
  namespace fs = std::filesystem;
  std::string folder = (fs::temp_directory_path() / "credentials_reader.XXXXXX").string();
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  struct FileCase {
    const char* name;
    const char* contents;  // nullptr: no file
    mode_t mode;
    bool credentials;
    std::string refusal;  // its start
  };
  const std::string file = folder + "/credentials";
  const FileCase cases[] = {
      {"the user's alone", "hsuser01\nLogin#2026\n", 0600, true, ""},
      {"readable by the group", "hsuser01\nLogin#2026\n", 0640, false, "credentials refused: "},
      {"one line", "hsuser01\n", 0600, false,
       "the login name and the password are the first two lines of " + file},
      {"missing", nullptr, 0600, false, "credentials refused: "},
  };
  for (const FileCase& file_case : cases) {
    SCOPED_TRACE(file_case.name);
    fs::remove(file);
    if (file_case.contents != nullptr) {
      std::ofstream(file) << file_case.contents;
      fs::permissions(file, static_cast<fs::perms>(file_case.mode));
    }
    std::optional<CredentialsOutcome> outcome = ReadAll({file, -1});
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->credentials.has_value(), file_case.credentials) << outcome->refusal;
    EXPECT_EQ(outcome->refusal.substr(0, file_case.refusal.size()), file_case.refusal);
  }
  fs::remove_all(folder);
}

}  // namespace
