// The definition cache, its singleton and the definition tables used from many threads at once:
// one instance, one cached definition per path, digests added while others read, saves in order,
// and field-definition writes into a shared definition.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "sdk/definitions/definition_tables.h"
#include "sdk/definitions/request_def_parser.h"
#include "fake_definition_reader.h"

namespace {

using definition_test::FakeDefinitionReader;

// Starts eight threads together through RunThreads and checks what they leave behind once they are
// joined. Threads write to result slots of their own or under a lock, so the objects under test
// are the only state whose guarding is in question. The tests on the singleton release it before
// they end, which keeps one test's instance out of the next.
constexpr int kThreads = 8;

// Threads spin on the flag until the last one has been created, so their bodies overlap instead of
// running one by one as they start. The joins come before the return, which keeps the locals
// captured by reference alive for as long as a thread uses them.
template <typename Body>
void RunThreads(Body body) {
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The number t is captured by value because the loop changes it while earlier threads are
    // running.
    threads.emplace_back([&, t] {
      while (!go.load()) std::this_thread::yield();
      body(t);
    });
  }
  go = true;
  for (std::thread& thread : threads) thread.join();
}

// The release at the start makes the threads race to create the instance. Holding the returned
// pointers keeps any second instance alive, so it could not reuse the first one's address and pass
// as equal.
TEST(DefinitionsConcurrencyTest, FirstUsesAtOnceMakeOneInstance) {
  RequestDefParser::ReleaseInstance();
  std::vector<std::shared_ptr<RequestDefParser>> seen(kThreads);
  RunThreads([&](int t) { seen[t] = RequestDefParser::Instance(); });
  for (const auto& instance : seen) EXPECT_EQ(instance, seen.front());
  RequestDefParser::ReleaseInstance();
}

// The four paths hold the same text and so the same digest; only a cache that tells paths apart
// gives four definitions. The 8 * 50 = 400 loads must yield just four distinct pointers.
TEST(DefinitionsConcurrencyTest, ThreadsLoadingOnePathShareOneDefinition) {
  const std::string text = "<REQUEST><PRID>P</PRID></REQUEST>";
  FakeDefinitionReader reader;
  for (int p = 0; p < 4; ++p) reader.AddFile("/f" + std::to_string(p), text);
  RequestDefParser parser(reader);
  std::vector<std::vector<std::shared_ptr<RequestDefinition>>> seen(kThreads);
  RunThreads([&](int t) {
    for (int round = 0; round < 50; ++round) {
      std::string error;
      seen[t].push_back(parser.XmlParser("/f" + std::to_string(round % 4),
                                         FakeDefinitionReader::DigestText(text), error));
    }
  });
  EXPECT_EQ(parser.CachedCount(), 4u);
  std::set<RequestDefinition*> distinct;
  for (const auto& list : seen) {
    for (const auto& definition : list) {
      ASSERT_NE(definition, nullptr);
      distinct.insert(definition.get());
    }
  }
  EXPECT_EQ(distinct.size(), 4u);
}

TEST(DefinitionsConcurrencyTest, ReleaseWhileLoadingKeepsHeldDefinitionsAlive) {
  const std::string text = "<REQUEST><PRID>P</PRID></REQUEST>";
  FakeDefinitionReader reader;
  reader.AddFile("/f", text);
  DefinitionFileReader* previous = SetProcessDefinitionFileReader(&reader);
  RunThreads([&](int t) {
    for (int round = 0; round < 100; ++round) {
      if (t == 0) {
        RequestDefParser::ReleaseInstance();
        continue;
      }
      std::string error;
      // The temporary pointer from Instance() lives until the full expression ends, so the parser
      // survives the call even if thread 0 releases it meanwhile.
      std::shared_ptr<RequestDefinition> definition = RequestDefParser::Instance()->XmlParser(
          "/f", FakeDefinitionReader::DigestText(text), error);
      ASSERT_NE(definition, nullptr) << error;
      EXPECT_EQ(ItemValue(definition->m_mapRequest, "PRID"), "P");
    }
  });
  // Released before the previous reader is restored, so no singleton made over the local reader
  // remains when that reader is destroyed.
  RequestDefParser::ReleaseInstance();
  SetProcessDefinitionFileReader(previous);
}

TEST(DefinitionsConcurrencyTest, DigestsAddedWhileOthersReadAndEverySaveHoldsEarlierEntries) {
  DefinitionTable table;
  table.Set("LISTED", "d0");
  // Guards the vector by itself, so the test does not lean on the ordering of saves that it is
  // checking.
  std::mutex savedLock;
  std::vector<QVProperty> saves;
  RunThreads([&](int t) {
    for (int round = 0; round < 50; ++round) {
      if (t % 2 == 0) {
        const std::string name = "F" + std::to_string(t) + "_" + std::to_string(round);
        table.SetAndSave(name, "d", [&](const QVProperty& copy) {
          std::lock_guard<std::mutex> lock(savedLock);
          saves.push_back(copy);
          return true;
        });
      } else {
        EXPECT_EQ(table.Get("LISTED"), "d0");
        EXPECT_TRUE(table.Contains("LISTED"));
        table.Snapshot();
      }
    }
  });
  // Saves ran one after another, each holding every entry of the saves before it.
  ASSERT_EQ(saves.size(), static_cast<size_t>(kThreads / 2 * 50));
  // Names are unique per thread and round, so a save adds exactly one entry: sizes run from 2,
  // with LISTED, up to 201.
  for (size_t i = 1; i < saves.size(); ++i) EXPECT_EQ(saves[i].size(), saves[i - 1].size() + 1);
  EXPECT_EQ(saves.back().size(), table.Size());
}

// Eight threads share ten field names. Which thread writes MAXLEN last is open, so only the
// presence of the fields is checked.
TEST(DefinitionsConcurrencyTest, FieldDefinitionWritesIntoASharedDefinition) {
  InterfaceDefinition definition;
  RunThreads([&](int t) {
    for (int round = 0; round < 100; ++round) {
      const std::string field = "F" + std::to_string(round % 10);
      definition.EnsureFieldDefinition(field);
      definition.SetFieldDefinitionItem(field, "MAXLEN", std::to_string(t));
      DefinitionItems entry;
      EXPECT_TRUE(definition.FindFieldDefinition(field, entry));
    }
  });
  DefinitionItems entry;
  for (int f = 0; f < 10; ++f) EXPECT_TRUE(definition.FindFieldDefinition("F" + std::to_string(f), entry));
}

}  // namespace
