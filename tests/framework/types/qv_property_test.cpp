/*
 * Pins how a record of named text fields is written, read, searched, merged and compared. Writing
 * produces one text form, but reading has two: one with the separator built in, which reports 0
 * even when it drops pieces, and one given a separator, which counts the pieces it rejects. Values
 * with line breaks must survive both. The expected contents are held in standard maps, so most
 * checks compare whole records and notice extra fields as well as missing ones.
 */
#include "framework/types/qv_property.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// The same two markers as in the container codec: this one for CR LF, the next for an LF alone.
const std::string kCR = "<+Rx7Ytsc/>";
const std::string kLF = "<+Nx7Ytsc/>";

using Fields = std::map<std::string, std::string>;

Fields FieldsOf(const QVProperty& record) { return Fields(record.begin(), record.end()); }

QVProperty Record(const Fields& fields) {
  QVProperty record;
  for (const auto& [name, value] : fields) record[QVString(name)] = QVString(value);
  return record;
}

// The second argument adds a closing separator and the third includes the names; without names the
// values still follow name order.
TEST(QVPropertyWrite, RecordTextForms) {
  const QVProperty record = Record({{"B", "2"}, {"A", "1"}});
  EXPECT_EQ(record.ToString(" ;", false, true), "A=1 ;B=2");
  EXPECT_EQ(record.ToString(" ;", true, true), "A=1 ;B=2 ;");
  EXPECT_EQ(record.ToString(" ;", false, false), "1 ;2");
  EXPECT_EQ(QVProperty().ToString(" ;", true, true), " ;");
  EXPECT_EQ(QVProperty().ToString(" ;", false, true), "");
}

// "\xB0" is negative as a signed char and would then sort first; compared as unsigned it comes
// after "a". The order decides the written text, so it is part of the format.
TEST(QVPropertyWrite, NamesOrderByUnsignedBytes) {
  const QVProperty record =
      Record({{"a", "1"}, {"\xB0\xA1", "2"}, {"_", "3"}, {"B", "4"}, {"BB", "5"}});
  EXPECT_EQ(record.ToString(",", false, true), "B=4,BB=5,_=3,a=1,\xB0\xA1=2");
}

TEST(QVPropertyWrite, LineBreaksRoundTripInBothReadingForms) {
  const std::string values[] = {"x\r\ny\nz", "lone\rcr", "\r\r\n", "\n", "a\r\n\r\nb"};
  for (const std::string& value : values) {
    SCOPED_TRACE(value);
    const QVProperty record = Record({{"V", value}, {"W", "w"}});
    const QVString text = record.ToString(" ;", false, true);
    EXPECT_EQ(QVProperty(text).GetValue("V"), value);
    EXPECT_EQ(QVProperty(text, " ;").GetValue("V"), value);
  }
  EXPECT_EQ(Record({{"V", "x\r\ny\nz"}}).ToString(" ;", false, true),
            "V=x" + kCR + "y" + kLF + "z");
  EXPECT_EQ(Record({{"V", "a\rb"}}).ToString(" ;", false, true), "V=a\rb");
}

struct ReadCase {
  std::string text;
  Fields fields;
};

// Only " ;" with its space separates fields: "A=1;B=2" is one field, and in "A=1 ;;B=2" the second
// name is ";B", which the container codec would drop. Spaces around names and values are trimmed,
// but inner spaces, tabs and line breaks stay. Pieces with no "=" or an empty name are skipped.
TEST(QVPropertyRead, RecordText) {
  const ReadCase cases[] = {
      {"A = 1 ;B= ;C ;=5 ;D=x=y", {{"A", "1"}, {"B", ""}, {"D", "x=y"}}},
      {"A = 1 ;D=x=y ;C ;=5", {{"A", "1"}, {"D", "x=y"}}},
      {"A=1;B=2", {{"A", "1;B=2"}}},
      {"A=1 ;A=2", {{"A", "2"}}},
      {"A=1 ;", {{"A", "1"}}},
      {"A=1 ;\r\nB=2", {{"A", "1"}, {"\r\nB", "2"}}},
      {"\tA=1", {{"\tA", "1"}}},
      {";A=1", {{";A", "1"}}},
      {"A=1 ;;B=2", {{"A", "1"}, {";B", "2"}}},
      {"  N  M  =  v  w   ;X=\t", {{"N  M", "v  w"}, {"X", "\t"}}},
      {"B=x" + kCR + "y ;C=" + kLF, {{"B", "x\r\ny"}, {"C", "\n"}}},
      {"A=1 ; ;B=2", {{"A", "1"}, {"B", "2"}}},
      {"", {}},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.text);
    QVProperty record = Record({{"stale", "1"}});
    EXPECT_EQ(record.FromString(QVString(c.text)), 0);
    EXPECT_EQ(FieldsOf(record), c.fields);
  }
}

// The result is the number of rejected pieces, or -1 when nothing was read.
struct SeparatedCase {
  std::string text;
  std::string separator;
  int result;
  Fields fields;
};

// In the first row "C" is counted for lacking "=", while the empty piece between the two commas is
// not. In the third row a bare LF also separates, although the separator is "\r\n", and the line
// of two spaces counts as one rejected piece.
TEST(QVPropertyRead, SeparatedText) {
  const SeparatedCase cases[] = {
      {"A=1, B = 2 ,,C", ",", 1, {{"A", "1"}, {"B", "2"}}},
      {" =x ; A=1 ;B", " ;", 2, {{"A", "1"}}},
      {"A=1\r\nB=x" + kCR + "y \n  \nC=3", "\r\n", 1, {{"A", "1"}, {"B", "x\r\ny"}, {"C", "3"}}},
      {"A=1 ;A=2", " ;", 0, {{"A", "2"}}},
  };
  for (const SeparatedCase& c : cases) {
    SCOPED_TRACE(c.text + "|" + c.separator);
    QVProperty record = Record({{"stale", "1"}});
    EXPECT_EQ(record.FromString(QVString(c.text), QVString(c.separator)), c.result);
    EXPECT_EQ(FieldsOf(record), c.fields);
  }
}

// An empty text or separator returns -1 before the record is cleared, so old fields stay; a
// successful read replaces them.
TEST(QVPropertyRead, SeparatedTextWithEmptyTextOrSeparatorLeavesRecord) {
  QVProperty record = Record({{"K", "v"}});
  EXPECT_EQ(record.FromString("A=1", ""), -1);
  EXPECT_EQ(record.FromString("", ","), -1);
  EXPECT_EQ(FieldsOf(record), (Fields{{"K", "v"}}));
}

// GetValue gives an empty text both for a missing field and for an empty one such as B; only
// ContainsKey tells them apart. An empty key list counts as contained. The subscript operator does
// add the field, which is why the last size is 3.
TEST(QVPropertyLookups, GetValueNeverAddsAField) {
  QVProperty record = Record({{"A", "1"}, {"B", ""}});
  EXPECT_EQ(record.GetValue("Z"), "");
  EXPECT_EQ(record.size(), 2u);
  EXPECT_FALSE(record.ContainsKey("Z"));
  EXPECT_TRUE(record.ContainsKey("B"));
  QVStringVector keys;
  EXPECT_TRUE(record.ContainsKeys(keys));
  keys.push_back("A");
  keys.push_back("B");
  EXPECT_TRUE(record.ContainsKeys(keys));
  keys.push_back("Z");
  EXPECT_FALSE(record.ContainsKeys(keys));
  (void)record["Z"];
  EXPECT_EQ(record.size(), 3u);
}

TEST(QVPropertyMerge, OtherWinsAndOwnFieldsStay) {
  QVProperty record = Record({{"A", "1"}, {"B", "2"}});
  record.Merge(Record({{"B", "x"}, {"C", "3"}}));
  EXPECT_EQ(FieldsOf(record), (Fields{{"A", "1"}, {"B", "x"}, {"C", "3"}}));
  QVMap<QVString, QVString> plain;
  plain["A"] = "y";
  record.Merge(plain);
  EXPECT_EQ(record.GetValue("A"), "y");
}

struct CompareCase {
  std::vector<std::string> keys;
  std::vector<order_t> orders;
  Fields left;
  Fields right;
  int result;
};

// Result 2 means the left record comes first in text order, 0 that it comes later, 1 that they are
// equal; any nonzero order swaps 2 and 0. Values are compared as text, so "10" precedes "9".
// Result 3 means no comparison was possible: a key missing on one side, no keys, or unequal
// numbers of keys and orders. Later keys decide only when the earlier ones are equal.
TEST(QVPropertyCompare, OrdersByKeysAsText) {
  const CompareCase cases[] = {
      {{"AMT"}, {0}, {{"AMT", "10"}}, {{"AMT", "9"}}, 2},
      {{"AMT"}, {1}, {{"AMT", "10"}}, {{"AMT", "9"}}, 0},
      {{"AMT"}, {-7}, {{"AMT", "9"}}, {{"AMT", "10"}}, 2},
      {{"AMT"}, {0}, {{"AMT", "10"}}, {}, 3},
      {{"AMT"}, {0}, {}, {{"AMT", "10"}}, 3},
      {{}, {}, {{"AMT", "1"}}, {{"AMT", "2"}}, 3},
      {{"AMT"}, {0, 0}, {{"AMT", "1"}}, {{"AMT", "2"}}, 3},
      {{"A", "B"}, {0, 1}, {{"A", "x"}, {"B", "1"}}, {{"A", "x"}, {"B", "2"}}, 0},
      {{"A", "B"}, {0, 1}, {{"A", "x"}, {"B", "1"}}, {{"A", "x"}, {"B", "1"}}, 1},
      {{"A"}, {0}, {{"A", "ab"}}, {{"A", "abc"}}, 2},
      {{"A"}, {0}, {{"A", "\xB0"}}, {{"A", "z"}}, 0},
  };
  for (const CompareCase& c : cases) {
    QVStringVector keys;
    for (const std::string& key : c.keys) keys.push_back(QVString(key));
    EXPECT_EQ(Record(c.left).Compare(keys, c.orders, Record(c.right)), c.result);
  }
}

}  // namespace
