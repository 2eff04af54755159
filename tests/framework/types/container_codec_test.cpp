/*
 * Pins the text format in which string records, lists and lists of records are written and read
 * back. Line breaks inside values are replaced by markers on writing, which keeps the record
 * separator "\r\n" unambiguous, and the readers turn the markers back. The reading tests start
 * from stale output to show whether a call replaces or extends it. One test ties the format to the
 * text of QVProperty, so a change on either side shows up here.
 */
#include "framework/types/container_codec.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/types/qv_property.h"

namespace {

// Stands for the pair CR LF, not for a CR alone; a lone CR is written unchanged. kLF stands for an
// LF with no CR before it.
const std::string kCR = "<+Rx7Ytsc/>";
const std::string kLF = "<+Nx7Ytsc/>";

// Fields come out in key order, not in the order given. The last argument adds a closing
// separator, even for an empty container, whose text is then just " ;".
TEST(ContainerCodecWrite, RecordAndListTexts) {
  const CodecRecord record{{"B", "x\r\ny"}, {"A", "1"}};
  EXPECT_EQ(MapToString(record, " ;", false), "A=1 ;B=x" + kCR + "y");
  EXPECT_EQ(MapToString(record, " ;", true), "A=1 ;B=x" + kCR + "y ;");
  EXPECT_EQ(MapToString({}, " ;", false), "");
  EXPECT_EQ(MapToString({}, " ;", true), " ;");
  EXPECT_EQ(VectorToString({}, " ;", false), "");
  EXPECT_EQ(VectorToString({}, " ;", true), " ;");
  EXPECT_EQ(VectorToString({"a", "b\nc"}, " ;", false), "a ;b" + kLF + "c");
  EXPECT_EQ(VectorToString({"a", "b"}, " ;", true), "a ;b ;");
  // Here the record separator ends each record instead of standing between them, so an empty
  // record leaves a blank line and the last record is closed too.
  EXPECT_EQ(VecMapToString({{{"A", "1"}}, {}, {{"B", "2"}}}, " ;", "\r\n"), "A=1\r\n\r\nB=2\r\n");
}

struct EscapeCase {
  std::string value;
  std::string written;
};

// Pairs are matched before single LFs: in "\r\r\n" the first CR stays and the remaining CR LF
// becomes one marker. Replacing LF first would leave stray CRs and lose the pair on reading.
TEST(ContainerCodecWrite, EscapesLineBreaksAndRoundTrips) {
  const EscapeCase cases[] = {
      {"lone\rcr", "lone\rcr"},
      {"x\r\ny", "x" + kCR + "y"},
      {"x\ny", "x" + kLF + "y"},
      {"\r\r\n", "\r" + kCR},
      {"a\r\nb\nc\rd", "a" + kCR + "b" + kLF + "c\rd"},
      {"\n\r\n\n", kLF + kCR + kLF},
      {"", ""},
  };
  for (const EscapeCase& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(VectorToString({c.value}, " ;", false), c.written);
    CodecStringList items;
    StringToVector(c.written, " ;", items);
    EXPECT_EQ(items, CodecStringList{c.value});

    // The second field puts a separator after the value, so the value is also tested away from the
    // end of the text.
    const CodecRecord record{{"K", c.value}, {"Z", "z"}};
    CodecRecord back;
    StringToMap(MapToString(record, " ;", false), back, " ;");
    EXPECT_EQ(back, record);

    // Without the markers, a value holding "\r\n" would be cut into two records here.
    const CodecRecordList records{record, {{"A", c.value}}};
    CodecRecordList backList;
    StringToVecMap(VecMapToString(records, " ;", "\r\n"), backList, " ;", "\r\n");
    EXPECT_EQ(backList, records);
  }
}

// Both writers must give identical bytes, and QVProperty must read the result without being told
// the separator.
TEST(ContainerCodecWrite, RecordTextMatchesQVProperty) {
  const CodecRecord record{{"A", "x\r\ny\nz"}, {"B", "lone\rcr"}, {"C", ""}};
  QVProperty property;
  for (const auto& [name, value] : record) property[name] = value;
  const std::string text = MapToString(record, " ;", false);
  EXPECT_EQ(property.ToString(" ;", false, true), text);
  const QVProperty read(text);
  EXPECT_EQ(CodecRecord(read.begin(), read.end()), record);
}

struct VectorCase {
  std::string text;
  std::string separator;
  CodecStringList items;
};

// Each separator found yields one more item, so a trailing one leaves an empty item at the end and
// an empty text gives a single empty item. Earlier contents of the output are replaced.
TEST(ContainerCodecRead, StringToVector) {
  const VectorCase cases[] = {
      {"a ;b ;", " ;", {"a", "b", ""}},
      {"", " ;", {""}},
      {" ;", " ;", {"", ""}},
      {"a" + kLF + "b ;c" + kLF + "d", " ;", {"a\nb", "c\nd"}},
      {"a ;b", "", {"a ;b"}},  // an empty separator does not split
      {"", "", {""}},
  };
  for (const VectorCase& c : cases) {
    SCOPED_TRACE(c.text + "|" + c.separator);
    CodecStringList items{"stale"};
    StringToVector(c.text, c.separator, items);
    EXPECT_EQ(items, c.items);
  }
}

struct MapCase {
  std::string text;
  std::string separator;
  CodecRecord record;
};

// Pieces are cut at the exact " ;" first. In the third row they are "NOEQ", ";A=1", "#B=2" and
// "C=3"; the one without "=" and those starting with ";" or "#" are dropped. The name ends at the
// first "=", may be empty, and a later duplicate wins, so "A=2=3" replaces " 1" with "2=3".
TEST(ContainerCodecRead, StringToMap) {
  const MapCase cases[] = {
      {"A=x ;y", " ;", {{"A", "x"}}},
      {"KEY=", " ;", {{"KEY", ""}}},
      {"NOEQ ;;A=1 ;#B=2 ;C=3", " ;", {{"C", "3"}}},
      {"B=x" + kCR + "y", " ;", {{"B", "x\r\ny"}}},
      {"=v ;A= 1 ;A=2=3", " ;", {{"", "v"}, {"A", "2=3"}}},
      {" A = 1 ", " ;", {{" A ", " 1 "}}},  // nothing is trimmed
      {"A=1 ;B=2", "", {{"A", "1 ;B=2"}}},  // an empty separator does not split
      {"", " ;", {}},
  };
  for (const MapCase& c : cases) {
    SCOPED_TRACE(c.text + "|" + c.separator);
    CodecRecord record{{"stale", "1"}};
    StringToMap(c.text, record, c.separator);
    EXPECT_EQ(record, c.record);
  }
}

// The raw readers (the host library's key=value texts) leave the markers as they are.
TEST(ContainerCodecRead, RawReadersKeepTheMarkers) {
  EXPECT_EQ(CutText("a" + kCR + " ;b", " ;"), (CodecStringList{"a" + kCR, "b"}));
  EXPECT_EQ(ReadRawFields("B=x" + kLF + " ;#C=1", " ;"), (CodecRecord{{"B", "x" + kLF}}));
}

// A blank line becomes an empty record, a "#" line becomes none, and the closing separator adds no
// record. With an empty record separator the whole text is one record, so A takes in the line
// break and what follows it.
TEST(ContainerCodecRead, StringToVecMap) {
  CodecRecordList records{{{"stale", "1"}}};
  StringToVecMap("A=1 ;B=2\r\n\r\n#comment=1\r\nC=3\r\n", records, " ;", "\r\n");
  EXPECT_EQ(records, (CodecRecordList{{{"A", "1"}, {"B", "2"}}, {}, {{"C", "3"}}}));

  StringToVecMap("A=1\r\nB=2", records, " ;", "");
  EXPECT_EQ(records, (CodecRecordList{{{"A", "1\r\nB=2"}}}));

  StringToVecMap("", records, " ;", "\r\n");
  EXPECT_TRUE(records.empty());
}

// A first line starting with "#" is read as the header, without its "#". It must be closed by the
// record separator: if none is found, or the separator is empty, both outputs end up empty. Text
// with no header line clears the header and is read as records from its start.
TEST(ContainerCodecRead, StringToVecMapExReadsHeader) {
  CodecRecordList records;
  CodecRecord header{{"stale", "1"}};
  StringToVecMapEx("#V=1\r\nA=2\r\n", records, header, " ;", "\r\n");
  EXPECT_EQ(header, (CodecRecord{{"V", "1"}}));
  EXPECT_EQ(records, (CodecRecordList{{{"A", "2"}}}));

  StringToVecMapEx("#V=1 ;A=2", records, header, " ;", "\r\n");
  EXPECT_TRUE(header.empty());
  EXPECT_TRUE(records.empty());

  StringToVecMapEx("A=2\r\nB=3\r\n", records, header, " ;", "\r\n");
  EXPECT_TRUE(header.empty());
  EXPECT_EQ(records, (CodecRecordList{{{"A", "2"}}, {{"B", "3"}}}));

  StringToVecMapEx("#V=1\r\nA=2", records, header, " ;", "");
  EXPECT_TRUE(header.empty());
  EXPECT_TRUE(records.empty());
}

// Lines are appended to the output, unlike in the other readers here. A break is an LF with at
// most one CR before it, so "b\r\r\n" keeps its first CR, and markers stay unconverted. A final LF
// yields an empty last line, while an empty text adds nothing.
TEST(ContainerCodecRead, SplitLines) {
  CodecStringList lines{"kept"};
  SplitLines("x\r\ny\n", lines);
  EXPECT_EQ(lines, (CodecStringList{"kept", "x", "y", ""}));
  SplitLines("", lines);
  EXPECT_EQ(lines.size(), 4u);
  lines.clear();
  SplitLines("\na\rb\r\r\n" + kLF, lines);
  EXPECT_EQ(lines, (CodecStringList{"", "a\rb\r", kLF}));
}

// The result is an index, or -1. Without the exact flag the value is looked for as a substring, so
// "12" is found in "x12y" and an empty value matches any record having the key; with the flag an
// empty value matches only an empty field.
TEST(ContainerCodecLookups, FindAndAppend) {
  CodecRecordList records{{{"B", "1"}}, {{"A", "x12y"}}, {{"A", "12"}}};
  EXPECT_EQ(FindInVecMap(records, "A", "", false), 1);  // the first record that has the key
  EXPECT_EQ(FindInVecMap(records, "A", "12", false), 1);
  EXPECT_EQ(FindInVecMap(records, "A", "12", true), 2);
  EXPECT_EQ(FindInVecMap(records, "A", "", true), -1);
  EXPECT_EQ(FindInVecMap(records, "C", "", false), -1);

  const CodecRecord record{{"A", "1"}, {"B", "2"}, {"C", "1"}};
  // Two keys hold "1"; the first in key order is returned.
  EXPECT_EQ(FindKeyByValue(record, "1"), "A");
  EXPECT_EQ(FindKeyByValue(record, "3"), "");
  EXPECT_EQ(GetMapValue(record, "B"), "2");
  EXPECT_EQ(GetMapValue(record, "Z"), "");
  EXPECT_EQ(record.size(), 3u);

  // The list is appended to itself, so growing the destination must not disturb the source: three
  // records become six, and index 3 is a copy of index 0.
  AppendVecMap(records, records);
  ASSERT_EQ(records.size(), 6u);
  EXPECT_EQ(records[3], (CodecRecord{{"B", "1"}}));
}

}  // namespace
