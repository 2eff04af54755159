#include "framework/types/qv_property_vector.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using Fields = std::map<std::string, std::string>;
using Rows = std::vector<Fields>;

Rows RowsOf(const QVPropertyVector& table) {
  Rows rows;
  for (const QVProperty& row : table) rows.emplace_back(row.begin(), row.end());
  return rows;
}

QVPropertyVector Table(const Rows& rows) {
  QVPropertyVector table;
  for (const Fields& fields : rows) {
    QVProperty row;
    for (const auto& [name, value] : fields) row[QVString(name)] = QVString(value);
    table.push_back(row);
  }
  return table;
}

QVStringVector Keys(const std::vector<std::string>& names) {
  QVStringVector keys;
  for (const std::string& name : names) keys.push_back(QVString(name));
  return keys;
}

TEST(QVPropertyVectorText, WritesAndReadsBack) {
  const QVPropertyVector table = Table({{{"A", "1"}, {"B", "2"}}, {{"A", "3"}}});
  const QVString text = table.ToString("\r\n");
  EXPECT_EQ(text, "A=1 ;B=2\r\nA=3\r\n");
  QVPropertyVector back;
  EXPECT_EQ(back.FromString(text), 0);
  EXPECT_EQ(RowsOf(back), RowsOf(table));
  EXPECT_EQ(RowsOf(QVPropertyVector(text, " ;", "\r\n")), RowsOf(table));
  EXPECT_EQ(QVPropertyVector().ToString("\r\n"), "");
  EXPECT_EQ(Table({{}, {{"A", "x\ny"}}}).ToString("\r\n"), "\r\nA=x<+Nx7Ytsc/>y\r\n");
}

struct TableCase {
  std::string text;
  Rows rows;
};

TEST(QVPropertyVectorText, ReadsTableText) {
  const TableCase cases[] = {
      {"A=1\nB=2\n", {{{"A", "1"}}, {{"B", "2"}}}},
      {"A=1\r\nB=2", {{{"A", "1"}}, {{"B", "2"}}}},
      {"A=1\r\n\r\nx\r\n #c=1\r\n\t;c=2\r\nxyz\r\nB=2\r\n", {{{"A", "1"}}, {}, {{"B", "2"}}}},
      {"A=1\nx", {{{"A", "1"}}}},
      {"A=1\n#B=2", {{{"A", "1"}}}},
      {"A=1\r\n\tB=2", {{{"A", "1"}}, {{"\tB", "2"}}}},
      {"A=1\rB=2\n", {{{"A", "1\rB=2"}}}},
      // A text without LF is one row, whatever its length.
      {"x", {{}}},
      {"A=1 ;B=2", {{{"A", "1"}, {"B", "2"}}}},
      // A line break at the first or second byte: every line is read by the same rules.
      {"\n", {}},
      {"\r\n", {}},
      {"\nA=1", {{{"A", "1"}}}},
      {"x\nA=1", {{{"A", "1"}}}},
      {"\r\nA=1\r\n", {{{"A", "1"}}}},
      {"", {}},
  };
  for (const TableCase& c : cases) {
    SCOPED_TRACE(c.text);
    QVPropertyVector table = Table({{{"stale", "1"}}});
    EXPECT_EQ(table.FromString(QVString(c.text)), 0);
    EXPECT_EQ(RowsOf(table), c.rows);
  }
}

struct SeparatedCase {
  std::string text;
  std::string fieldSeparator;
  std::string recordSeparator;
  int result;
  Rows rows;
};

TEST(QVPropertyVectorText, ReadsSeparatedTableText) {
  const SeparatedCase cases[] = {
      {"A=1,B=2\r\n   \r\n#A=5\r\n;A=6\r\nx\r\nC=1,D",
       ",",
       "\r\n",
       2,
       {{{"A", "1"}, {"B", "2"}}, {}, {{";A", "6"}}, {}, {{"C", "1"}}}},
      {"A=1|B=2\n", "|", "\n", 0, {{{"A", "1"}, {"B", "2"}}}},
      {"A=1 ;B=2##C=3", " ;", "##", 0, {{{"A", "1"}, {"B", "2"}}, {{"C", "3"}}}},
      // An empty field separator leaves every row empty and counts -1 for each.
      {"A=1\r\nB=2", "", "\r\n", -2, {{}, {}}},
      {"A=1\r\nB=2", ",", "", 0, {}},
  };
  for (const SeparatedCase& c : cases) {
    SCOPED_TRACE(c.text);
    QVPropertyVector table = Table({{{"stale", "1"}}});
    EXPECT_EQ(
        table.FromString(QVString(c.text), QVString(c.fieldSeparator), QVString(c.recordSeparator)),
        c.result);
    EXPECT_EQ(RowsOf(table), c.rows);
    EXPECT_EQ(RowsOf(QVPropertyVector(QVString(c.text), QVString(c.fieldSeparator),
                                      QVString(c.recordSeparator))),
              c.rows);
  }
}

TEST(QVPropertyVectorFind, ExactContainsAndStart) {
  const QVPropertyVector table =
      Table({{{"ACC", "9"}}, {{"ACC", "x12"}}, {}, {{"ACC", "12"}}, {{"ACC", "512"}}});
  EXPECT_EQ(table.Find("ACC", "12", 0, false), 1);
  EXPECT_EQ(table.Find("ACC", "12", 0, true), 3);
  EXPECT_EQ(table.Find("ACC", "12", 4, false), 4);
  EXPECT_EQ(table.Find("ACC", "12", 5, true), -1);
  EXPECT_EQ(table.Find("ACC", "", 2, false), 2);  // an absent field holds the empty text
  EXPECT_EQ(table.Find("ACC", "", 0, true), 2);
  EXPECT_EQ(table.Find("ACC", "7", 0, false), -1);
  EXPECT_EQ(QVPropertyVector().Find("ACC", "", 0, false), -1);
  EXPECT_EQ(table[2].size(), 0u);
}

struct SortCase {
  std::vector<std::string> keys;
  std::vector<order_t> orders;
  Rows rows;
  Rows sorted;
};

TEST(QVPropertyVectorSort, SelectionOrderAndTies) {
  const SortCase cases[] = {
      {{"AMT"},
       {0},
       {{{"AMT", "9"}}, {{"AMT", "10"}}, {{"AMT", "2"}}},
       {{{"AMT", "10"}}, {{"AMT", "2"}}, {{"AMT", "9"}}}},
      {{"AMT"},
       {1},
       {{{"AMT", "9"}}, {{"AMT", "10"}}, {{"AMT", "2"}}},
       {{{"AMT", "9"}}, {{"AMT", "2"}}, {{"AMT", "10"}}}},
      // Rows lacking a key go last, in their previous order, whatever the direction.
      {{"AMT"},
       {0},
       {{{"X", "1"}}, {{"AMT", "2"}}, {{"X", "2"}}, {{"AMT", "1"}}},
       {{{"AMT", "1"}}, {{"AMT", "2"}}, {{"X", "1"}}, {{"X", "2"}}}},
      {{"AMT"},
       {1},
       {{{"X", "1"}}, {{"AMT", "1"}}, {{"X", "2"}}, {{"AMT", "2"}}},
       {{{"AMT", "2"}}, {{"AMT", "1"}}, {{"X", "1"}}, {{"X", "2"}}}},
      // Equal rows A1, A2, A3 come out as A2, A3, A1: the sort is not stable.
      {{"K"},
       {0},
       {{{"K", "A"}, {"N", "1"}}, {{"K", "A"}, {"N", "2"}}, {{"K", "A"}, {"N", "3"}}},
       {{{"K", "A"}, {"N", "2"}}, {{"K", "A"}, {"N", "3"}}, {{"K", "A"}, {"N", "1"}}}},
      {{"K"},
       {0},
       {{{"K", "b"}, {"N", "1"}},
        {{"K", "a"}, {"N", "2"}},
        {{"K", "b"}, {"N", "3"}},
        {{"K", "a"}, {"N", "4"}}},
       {{{"K", "a"}, {"N", "2"}},
        {{"K", "a"}, {"N", "4"}},
        {{"K", "b"}, {"N", "3"}},
        {{"K", "b"}, {"N", "1"}}}},
      // Several keys, each with its own direction.
      {{"A", "B"},
       {0, 1},
       {{{"A", "2"}, {"B", "1"}}, {{"A", "1"}, {"B", "1"}}, {{"A", "1"}, {"B", "3"}}},
       {{{"A", "1"}, {"B", "3"}}, {{"A", "1"}, {"B", "1"}}, {{"A", "2"}, {"B", "1"}}}},
      // Keys and orders of different length: no row moves but those lacking a key.
      {{"AMT"}, {0, 1}, {{{"AMT", "9"}}, {}, {{"AMT", "1"}}}, {{{"AMT", "9"}}, {{"AMT", "1"}}, {}}},
      {{}, {}, {{{"AMT", "9"}}, {{"AMT", "1"}}}, {{{"AMT", "9"}}, {{"AMT", "1"}}}},
  };
  for (const SortCase& c : cases) {
    QVPropertyVector table = Table(c.rows);
    table.Sort(Keys(c.keys), c.orders);
    EXPECT_EQ(RowsOf(table), c.sorted);
  }
}

TEST(QVPropertyVectorSort, SingleKeyAndSharedOrderForms) {
  QVPropertyVector table = Table({{{"AMT", "9"}}, {{"AMT", "10"}}, {{"AMT", "2"}}});
  table.Sort("AMT", 0);
  EXPECT_EQ(RowsOf(table), (Rows{{{"AMT", "10"}}, {{"AMT", "2"}}, {{"AMT", "9"}}}));
  table = Table({{{"A", "1"}, {"B", "1"}}, {{"A", "1"}, {"B", "2"}}, {{"A", "0"}, {"B", "9"}}});
  table.Sort(Keys({"A", "B"}), order_t{1});
  EXPECT_EQ(RowsOf(table),
            (Rows{{{"A", "1"}, {"B", "2"}}, {{"A", "1"}, {"B", "1"}}, {{"A", "0"}, {"B", "9"}}}));
}

TEST(QVPropertyVectorEdit, RemoveSwapAppend) {
  QVPropertyVector table = Table({{{"A", "1"}}, {{"B", "2"}}, {{"A", "3"}, {"B", "4"}}});
  QVPropertyVector removed = Table({{{"stale", "1"}}});
  EXPECT_EQ(table.RemoveWithoutKeys(Keys({"A"}), &removed), 1);
  EXPECT_EQ(RowsOf(removed), (Rows{{{"B", "2"}}}));
  EXPECT_EQ(table.RemoveWithoutKeys(Keys({"B"}), nullptr), 1);
  EXPECT_EQ(RowsOf(table), (Rows{{{"A", "3"}, {"B", "4"}}}));

  table = Table({{{"N", "0"}}, {{"N", "1"}}});
  EXPECT_FALSE(table.Swap(1, 1));
  EXPECT_FALSE(table.Swap(0, 2));
  EXPECT_FALSE(table.Swap(2, 0));
  EXPECT_TRUE(table.Swap(0, 1));
  EXPECT_EQ(RowsOf(table), (Rows{{{"N", "1"}}, {{"N", "0"}}}));

  EXPECT_EQ(table.Append(table), 2);
  EXPECT_EQ(RowsOf(table), (Rows{{{"N", "1"}}, {{"N", "0"}}, {{"N", "1"}}, {{"N", "0"}}}));
  EXPECT_EQ(table.Append(QVPropertyVector()), 0);
  EXPECT_EQ(table.size(), 4u);
}

}  // namespace

namespace {

TEST(QVStringVector2DFromRecords, HeaderRowThenOneRowPerRecord) {
  const QVPropertyVector records =
      Table({{{"ACC", "1"}, {"NAM", "x"}, {"Z", "z"}}, {{"ACC", "2"}}});
  const QVStringVector2D table(records, ",ACC,,NAM,", ",");
  const std::vector<std::vector<std::string>> expected{{"ACC", "NAM"}, {"1", "x"}, {"2", ""}};
  ASSERT_EQ(table.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(std::vector<std::string>(table[i].begin(), table[i].end()), expected[i]);
  }
  EXPECT_EQ(records[1].size(), 1u);  // reading a column never adds the field
}

}  // namespace
