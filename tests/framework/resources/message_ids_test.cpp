// Every message id the system's sources use has a simplified-Chinese text (charset 936) in the
// built resource.cli. Test sources are not scanned: they may name ids that do not exist.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "framework/resources/message_texts.h"
#include "installation/built_paths.h"
#include "support/resource_installation.h"

namespace {

// Folder names relative to QV_SOURCE_DIR. Ids used in a folder that is not listed here are not
// checked.
constexpr const char* kSourceFolders[] = {"framework", "store",   "sdk",   "comm",
                                          "manager",   "base",    "forms", "controls",
                                          "setup",     "updater", "vcl",   "qvcrypt"};

std::set<std::string> MessageIdsInSources() {
  namespace fs = std::filesystem;
  // The word boundaries demand a whole id: "QVMF101 ;x" matches, but a longer word such as
  // "SDK00001" does not. An id with a new prefix goes unchecked until it is added to this pattern.
  const std::regex id(
      "\\b(SDK[0-9]{4}|SDKM[0-9]{3}|SDKN[0-9]{3}|QVFR[0-9]{3}|QVMF[0-9]{3}|QVCN[0-9]{3}|"
      "QVCM[0-9]{3}|BAS[0-9]{4})\\b");
  std::set<std::string> ids;
  for (const char* folder : kSourceFolders) {
    const fs::path root = fs::path(QV_SOURCE_DIR) / folder;
    // A missing folder is skipped without an error, which is why the test also expects the id set
    // not to be empty.
    if (!fs::is_directory(root)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      const std::string extension = entry.path().extension().string();
      if (extension != ".h" && extension != ".cpp" && extension != ".c") continue;
      std::ifstream in(entry.path(), std::ios::binary);
      const std::string text((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
      // The search covers the raw text of the file, so an id that stands only in a comment needs a
      // message text too.
      for (std::sregex_iterator it(text.begin(), text.end(), id), end; it != end; ++it) {
        ids.insert(it->str());
      }
    }
  }
  return ids;
}

TEST(MessageIdsTest, EveryIdInTheSourcesHasASimplifiedChineseText) {
  resource_test::Installation::Get().Restore();
  InitResourceDatabases();
  const std::set<std::string> ids = MessageIdsInSources();
  EXPECT_FALSE(ids.empty());
  for (const std::string& id : ids) {
    // Declared inside the loop so that a failed query cannot leave the previous id's text here.
    // The checks do not stop the test, so one run reports each id that lacks a text.
    std::string text;
    EXPECT_EQ(QueryResourceText("select content from msgstrings where msgid = ? and charset = ?",
                                id, 936, text, GetResourceDatabase(kResourceCli)),
              0)
        << id << " has no 936 row in resources/text/messages.tsv";
    EXPECT_FALSE(text.empty()) << id;
  }
}

}  // namespace
