// What the Plugin folder may hold besides plug-ins: a link to /dev/zero, a FIFO, a huge sparse
// file, a link to a plug-in. The plug-in manager lists only regular files and reads of each only
// its headers and version section; the digest check reads only a regular file of a plug-in's
// size; a name that differs only in letter case from the installed plug-in's reaches neither its
// file nor its digest record.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "forms/memory_form_view.h"
#include "framework/files/module_version.h"
#include "framework/types/t_exception.h"
#include "manager/core/plugins/plugin_files.h"
#include "manager/tools/plugins/plugin_manager_form.h"
#include "scripted_sessions.h"
#include "tools_test_support.h"

namespace {

using manager::PluginManagerFormCore;
using tools_test::Shown;

constexpr char kPlugin[] = "libConvDouble_whole.so";

// Counts the bytes read of each file through the seam; a whole-file read of the Plugin folder is
// refused (and recorded), so a fault that reads a file whole shows without reading it.
class CountingFileSystem final : public platform::ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;

  platform::FsStatus ReadFile(std::string_view path, std::string* contents) override {
    if (path.find("Plugin") == std::string_view::npos) {
      return ForwardingFileSystem::ReadFile(path, contents);
    }
    whole_reads.emplace_back(path);
    return platform::FsStatus::Error("read whole: " + std::string(path));
  }
  platform::FsStatus OpenRegularFile(std::string_view path,
                                     std::unique_ptr<platform::RegularFile>* file) override {
    std::unique_ptr<platform::RegularFile> opened;
    platform::FsStatus status = ForwardingFileSystem::OpenRegularFile(path, &opened);
    if (status.ok()) {
      *file = std::make_unique<Counted>(std::move(opened), bytes_read[std::string(path)]);
    }
    return status;
  }

  std::vector<std::string> whole_reads;
  std::map<std::string, uint64_t> bytes_read;

 private:
  class Counted final : public platform::RegularFile {
   public:
    Counted(std::unique_ptr<platform::RegularFile> file, uint64_t& count)
        : file_(std::move(file)), count_(count) {}
    uint64_t Size() const override { return file_->Size(); }
    platform::FsStatus Read(uint64_t offset, size_t length, std::string* contents) override {
      platform::FsStatus status = file_->Read(offset, length, contents);
      if (status.ok()) count_ += contents->size();
      return status;
    }

   private:
    std::unique_ptr<platform::RegularFile> file_;
    uint64_t& count_;
  };
};

// The text CheckPluginFile raises for the name; "passes" when it raises nothing.
std::string CheckText(const std::string& name, platform::FileSystem& fs) {
  try {
    manager::CheckPluginFile(name, fs);
    return "passes";
  } catch (const TException& e) {
    return e.GetMessage();
  }
}

class PluginFolderFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(platform::DefaultFileSystem().ReadFile(QV_TEST_CONVERSION_PLUGIN, &library_).ok());
    folder_ = env_.install() + "Plugin/";
    ASSERT_TRUE(platform::DefaultFileSystem().WriteFile(folder_ + kPlugin, library_).ok());
    ASSERT_EQ(::symlink("/dev/zero", (folder_ + "libZero.so").c_str()), 0);
    ASSERT_EQ(::symlink((folder_ + kPlugin).c_str(), (folder_ + "libLink.so").c_str()), 0);
    ASSERT_EQ(::mkfifo((folder_ + "libFifo.so").c_str(), 0600), 0);
    // A writer that never writes: a read of the FIFO would wait for ever, its open would not.
    fifo_writer_ = ::open((folder_ + "libFifo.so").c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(fifo_writer_, 0);
    // The plug-in's bytes at the start of a sparse file of 3 GiB: a valid module, mostly hole.
    ASSERT_TRUE(platform::DefaultFileSystem().WriteFile(folder_ + "libHuge.so", library_).ok());
    ASSERT_EQ(::truncate((folder_ + "libHuge.so").c_str(), kHugeSize), 0);
  }
  void TearDown() override {
    if (fifo_writer_ >= 0) ::close(fifo_writer_);
  }

  // The row of the double's library, with its version as its section states it.
  static std::string Row() {
    CModuleVersion version;
    EXPECT_TRUE(version.Load(QV_TEST_CONVERSION_PLUGIN));
    return "|QvSdk|" + version.GetValue("FileVersion") + "|" + kPlugin + "|ConvDouble_whole";
  }

  static constexpr off_t kHugeSize = off_t{3} << 30;
  tools_test::ToolsEnvironment env_;
  forms::MemoryFormView view_;
  manager::ConversionPluginSlot slot_;
  CountingFileSystem fs_{platform::DefaultFileSystem()};
  std::string library_;
  std::string folder_;
  int fifo_writer_ = -1;
};

TEST_F(PluginFolderFilesTest, TheManagerListsRegularFilesReadingOnlyTheirHeadersAndVersion) {
  manager::PluginManagerServices services;
  services.plugins = &slot_;
  services.fs = &fs_;
  PluginManagerFormCore form(view_, services);
  form.FormCreate();
  // The plug-in and the huge file that starts as it; no link, no FIFO.
  EXPECT_EQ(Shown(view_.Rows("lvPlugin")), (std::vector<std::string>{Row(), Row()}));
  EXPECT_TRUE(fs_.whole_reads.empty()) << testing::PrintToString(fs_.whole_reads);
  ASSERT_EQ(fs_.bytes_read.size(), 2u) << "only the regular files are opened";
  const std::string path = form.Path();
  for (const std::string name : {std::string(kPlugin), std::string("libHuge.so")}) {
    const uint64_t read = fs_.bytes_read[path + name];
    EXPECT_GT(read, 0u) << name;
    EXPECT_LT(read, library_.size() / 2) << name;
    EXPECT_LE(read, 2 * CModuleVersion::kMaxVersionSection) << name;
  }
  EXPECT_TRUE(env_.Boxes().empty()) << testing::PrintToString(env_.Boxes());
}

TEST_F(PluginFolderFilesTest, TheDigestIsTakenOnlyOfARegularFileOfAPluginsSize) {
  const struct {
    const char* name;
    const char* refusal;  // the failure's message
  } cases[] = {
      {kPlugin, "passes"},
      {"libZero.so", "SDKM297  ;libZero.so"},
      {"libLink.so", "SDKM297  ;libLink.so"},
      {"libFifo.so", "SDKM297  ;libFifo.so"},
      {"libHuge.so", "SDKM298  ;libHuge.so ;67108864"},
      {"libGone.so", "SDKM296  ;libGone.so"},
  };
  for (const auto& c : cases) {
    manager::RecordPluginDigest(c.name, manager::Sha256Hex(library_));
    EXPECT_EQ(CheckText(c.name, fs_), c.refusal) << c.name;
  }
  EXPECT_TRUE(fs_.whole_reads.empty()) << testing::PrintToString(fs_.whole_reads);
  EXPECT_EQ(fs_.bytes_read[manager::PluginFolderPath() + kPlugin], library_.size());
}

TEST_F(PluginFolderFilesTest, ANameOfTheInstalledPluginInAnotherLetterCaseIsRefused) {
  const std::string digest = manager::Sha256Hex(library_);
  manager::RecordPluginDigest(kPlugin, digest);
  env_.SetOption("PlugInFile", kPlugin);
  env_.SetOption("PluginIntalled", "TRUE");
  const std::string twin = "libconvdouble_whole.so";
  // Its file would be the installed one's and its record the installed one's record.
  EXPECT_EQ(CheckText(twin, fs_), "SDKM246  ;" + twin);
  EXPECT_THROW(manager::CheckNotCaseTwinOfInstalled(twin), TException);
  EXPECT_EQ(CheckText(kPlugin, fs_), "passes");
  // Another name, or the same name while nothing is installed, is no twin.
  EXPECT_NO_THROW(manager::CheckNotCaseTwinOfInstalled("libOther.so"));
  env_.SetOption("PluginIntalled", "FALSE");
  EXPECT_NO_THROW(manager::CheckNotCaseTwinOfInstalled(twin));
  EXPECT_EQ(manager::RecordedPluginDigest(kPlugin), digest);
}

}  // namespace
