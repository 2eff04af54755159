// Records whose blocks are carved out of shared chunks: each record keeps its chunk alive on its
// own, whatever happens to the carver and to the other records of the chunk (the address
// sanitizer build reports any block used after its chunk was freed, and any chunk leaked).
#include "framework/types/shared_chunks.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/types/qv_property.h"
#include "framework/types/qv_property_vector.h"
#include "framework/types/qv_string.h"

namespace {

// count records of fields fields each, their blocks carved out of chunks.
std::vector<QVProperty> CarvedRecords(SharedChunks& chunks, int count, int fields) {
  std::vector<QVProperty> records(count);
  for (int r = 0; r < count; ++r) {
    records[r].reserve(fields, chunks);
    for (int f = 0; f < fields; ++f) {
      // Long values live on the heap, short ones in the string itself.
      const std::string value = f % 2 == 0 ? std::to_string(r) : std::string(40, 'a' + f % 26);
      records[r].emplace_back_ordered("F" + std::to_string(10 + f), value);
    }
  }
  return records;
}

TEST(SharedChunks, RecordsOutliveTheCarverAndEachOther) {
  std::vector<QVProperty> kept;
  {
    SharedChunks chunks;
    // Enough records for several chunks.
    std::vector<QVProperty> records = CarvedRecords(chunks, 200, 8);
    for (int r = 0; r < 200; r += 37) kept.push_back(std::move(records[r]));
    // A copy is a record of its own, not carved.
    kept.push_back(records[1]);
  }  // carver and the other records gone
  ASSERT_EQ(kept.size(), 7u);
  EXPECT_EQ(kept[1].GetValue("F10"), "37");
  EXPECT_EQ(kept[1].GetValue("F11"), std::string(40, 'b'));
  EXPECT_EQ(kept.back().GetValue("F10"), "1");
  // A carved record still grows, erases and reuses its slots.
  QVProperty& record = kept[0];
  for (int f = 0; f < 30; ++f) record["G" + std::to_string(f)] = std::string(20, 'x');
  record.erase("F10");
  record["F10"] = "again";
  EXPECT_EQ(record.size(), 38u);
  EXPECT_EQ(record.GetValue("F10"), "again");
  EXPECT_EQ(record.GetValue("G29"), std::string(20, 'x'));
  kept.erase(kept.begin() + 2, kept.end());
  kept.clear();
}

TEST(SharedChunks, LargeRecordsAndEmptyCarvers) {
  { SharedChunks unused; }
  SharedChunks chunks;
  // More fields than a quarter of a chunk holds: the block is allocated alone.
  std::vector<QVProperty> records = CarvedRecords(chunks, 3, 200);
  EXPECT_EQ(records[2].size(), 200u);
  EXPECT_EQ(records[2].GetValue("F11"), std::string(40, 'b'));
  QVProperty moved = std::move(records[0]);
  records.clear();
  EXPECT_EQ(moved.GetValue("F10"), "0");
}

// A table gives its rows' blocks back chunk by chunk when it goes (SharedChunks::GiveBacks): rows
// of several chunks, interleaved with rows allocated alone and rows moved out, some destroyed
// before the carver and some after it.
TEST(SharedChunks, TablesGiveTheirRowsBackChunkByChunk) {
  std::vector<QVProperty> kept;
  {
    QVPropertyVector later;
    {
      SharedChunks chunks;
      QVPropertyVector table;
      for (QVProperty& record : CarvedRecords(chunks, 150, 8)) table.push_back(std::move(record));
      table.insert(table.begin() + 70, QVProperty("A=1 ;B=2"));  // not carved
      for (size_t r = 0; r < table.size(); r += 40) kept.push_back(std::move(table[r]));
      for (size_t r = 1; r < table.size(); r += 3) later.push_back(std::move(table[r]));
    }  // table and carver gone
    ASSERT_EQ(kept.size(), 4u);
    EXPECT_EQ(kept[1].GetValue("F10"), "40");
    EXPECT_EQ(later.front().GetValue("F11"), std::string(40, 'b'));
  }  // later gone, kept still holds its chunks
  EXPECT_EQ(kept[3].GetValue("F10"), "119");
}

}  // namespace
