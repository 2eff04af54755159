// The field-definition table under several threads: loads are serialised (each file read once
// between two clears), and a reader's snapshot stays valid while another thread clears the table.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "framework/config/field_definition_table.h"

namespace {

class FieldDefinitionTableConcurrencyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = "/tmp/qv-flddef-threads-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    propDir_ = pattern + "/";
    for (const char* name : {"FLDDEF.INI", "SVRFLDDEF.INI"}) {
      std::ofstream(propDir_ + name, std::ios::binary) << "[A]\r\nB=C&5004\r\n";
    }
  }
  void TearDown() override { std::filesystem::remove_all(propDir_); }

  // Stands in for the decryption: counts the reads and gives every file one section.
  EncryptedIniLoader Loader() {
    return [this](const std::string&, TIni& ini) {
      reads_.fetch_add(1);
      ini.LoadFromStream("[A]\r\nB=C&5004\r\n");
    };
  }

  std::string propDir_;
  std::atomic<int> reads_{0};
  FieldDefinitionTable table_;
};

TEST_F(FieldDefinitionTableConcurrencyTest, ConcurrentLoadsReadEachFileOnce) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([this] { table_.LoadFiles(propDir_, Loader()); });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(reads_.load(), 2);
  EXPECT_EQ(table_.Size(), 2u);
}

TEST_F(FieldDefinitionTableConcurrencyTest, SnapshotsStayValidWhileTheTableIsClearedAndRefilled) {
  table_.LoadFiles(propDir_, Loader());
  std::atomic<bool> stop{false};
  std::atomic<int> wrongValues{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < 3; ++t) {
    readers.emplace_back([&] {
      while (!stop.load()) {
        for (const auto& [path, table] : table_.Snapshot()) {
          if (table->GetProperty("A", "B") != "C&5004") wrongValues.fetch_add(1);
        }
      }
    });
  }
  for (int i = 0; i < 200; ++i) {
    table_.Clear();
    table_.LoadFiles(propDir_, Loader());
  }
  stop.store(true);
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(wrongValues.load(), 0);
  EXPECT_EQ(table_.Size(), 2u);
}

}  // namespace
