// Comma-separated export of a table.
#include "framework/text/csv_text.h"

#include <gtest/gtest.h>

#include <string>

#include "text_file_fixture.h"
#include "framework/types/qv_property_vector.h"

namespace {

QVProperty Record(std::initializer_list<std::pair<const QVString, QVString>> fields) {
  QVProperty record;
  for (const auto& field : fields) record[field.first] = field.second;
  return record;
}

using text_test::ReadBytes;

class CsvTextTest : public text_test::TextFileTest {
 protected:
  std::string Path() const { return TextFileTest::Path("out.csv"); }
};

TEST(CsvQuoteTest, QuotesOnlyWhatNeedsIt) {
  EXPECT_EQ(CsvQuote("plain"), "plain");
  EXPECT_EQ(CsvQuote(""), "");
  EXPECT_EQ(CsvQuote("a,b"), "\"a,b\"");
  EXPECT_EQ(CsvQuote("say \"hi\""), "\"say \"\"hi\"\"\"");
  // A lone CR, a lone LF and a CR LF pair all come out as CR LF, and any of them forces quotes.
  EXPECT_EQ(CsvQuote("a\rb\nc\r\nd"), "\"a\r\nb\r\nc\r\nd\"");
}

TEST_F(CsvTextTest, HeaderAndRecords) {
  QVPropertyVector table;
  table.push_back(Record({{"A", "1"}, {"B", "x,y"}}));
  table.push_back(Record({{"A", "2"}}));
  // The field list is split at the whole separator " ;". Header names are always quoted, values
  // only when needed, and a field missing from a record leaves its place empty. The last record
  // has no line end.
  ASSERT_TRUE(WriteCsvFile(table, Path(), "A ;B", " ;"));
  EXPECT_EQ(ReadBytes(Path()), "\"A\",\"B\"\r\n1,\"x,y\"\r\n2,");
  EXPECT_EQ(table[1].size(), 1u);  // the missing field was not added to the caller's table
}

TEST_F(CsvTextTest, EdgeCases) {
  QVPropertyVector empty;
  ASSERT_TRUE(WriteCsvFile(empty, Path(), "A,B", ","));
  // With no records the header still gets its line end.
  EXPECT_EQ(ReadBytes(Path()), "\"A\",\"B\"\r\n");

  QVPropertyVector two;
  two.push_back(Record({{"A", "1"}}));
  two.push_back(Record({{"A", "2"}}));
  ASSERT_TRUE(WriteCsvFile(two, Path(), "", ","));
  // No fields make three empty lines, the header and two records, joined by two line ends.
  EXPECT_EQ(ReadBytes(Path()), "\r\n\r\n");

  ASSERT_TRUE(WriteCsvFile(empty, Path(), "a,b|c\"d", "|"));
  // The separator divides only the field list, so the comma inside a name is kept and the columns
  // are still joined by commas.
  EXPECT_EQ(ReadBytes(Path()), "\"a,b\",\"c\"d\"\r\n");
}

TEST_F(CsvTextTest, AFailedWriteIsReported) {
  QVPropertyVector table;
  EXPECT_FALSE(WriteCsvFile(table, TextFileTest::Path("missing/out.csv"), "A", ","));
}

}  // namespace
