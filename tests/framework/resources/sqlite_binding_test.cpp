/*
 * Exercises the wrappers around a SQLite library whose functions are bound at run time. Each test
 * starts from a real load and may clear the binding or replace it with a partial one; TearDown
 * then clears it and loads again, because the binding is shared by the whole process. The tests
 * cover calls without a bound function, failed loads and opens, and the conversion of texts
 * between the code pages and UTF-8.
 */
#include "framework/bindings/sqlite_binding.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "qvplatform/code_page.h"
#include "qvplatform/literal_text.h"
#include "framework/types/t_exception.h"

namespace {

// The system's SQLite, for a stand-in library that lacks some functions.
void* SystemSqlite() {
  static void* handle = ::dlopen("libsqlite3.so.0", RTLD_NOW | RTLD_LOCAL);
  return handle;
}

// Binds the system's functions except those named in missing.
void BindWithout(std::set<std::string> missing) {
  // The set is captured by value, so the resolver does not depend on the parameter's lifetime. A
  // null result marks the function as absent from the library.
  BindSqliteForTesting([missing](const char* name) -> void* {
    return missing.count(name) ? nullptr : ::dlsym(SystemSqlite(), name);
  });
}

// Takes a plain function pointer, so only lambdas without captures fit. The closing text differs
// from every expected message, so a call that fails to throw shows up in the comparison.
std::string MessageOf(void (*call)()) {
  try {
    call();
  } catch (const TException& error) {
    return error.GetMessage();
  }
  return "no exception";
}

class SqliteBindingTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(LoadSqliteLibrary("sqlite3.dll")); }
  // Back to a real load for the next test.
  void TearDown() override {
    BindSqliteForTesting({});
    LoadSqliteLibrary("sqlite3.dll");
  }

  // A private in-memory database with one table t(a text, b integer).
  sqlite3* MemoryDatabase() {
    sqlite3* db = SqliteOpen(":memory:");
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(SqlitePrepare(db, "create table t (a text, b integer)", &stmt), kSqliteOk);
    EXPECT_EQ(SqliteStep(stmt), kSqliteDone);
    SqliteFinalize(stmt);
    return db;
  }
};

TEST_F(SqliteBindingTest, WrappersBeforeTheLoadNameTheirFunction) {
  // Undoes the load SetUp made; an empty resolver leaves nothing bound.
  BindSqliteForTesting({});
  EXPECT_EQ(MessageOf([] { SqliteStep(nullptr); }), "sqlite3_step function haven't init");
  EXPECT_EQ(MessageOf([] { SqliteOpen("x"); }), "sqlite3_open function haven't init");
}

TEST_F(SqliteBindingTest, LoadFailureAndRepeatedLoad) {
  EXPECT_TRUE(LoadSqliteLibrary("/nowhere/Bin/other.dll"));  // bound already: nothing loaded
  BindSqliteForTesting({});
  // With the binding cleared the path is really tried. The message names sqlite3.dll whatever path
  // was asked for.
  EXPECT_EQ(MessageOf([] { LoadSqliteLibrary("/nowhere/Bin/other.dll"); }),
            "Load sqlite3.dll failed!");
  EXPECT_EQ(MessageOf([] { SqliteStep(nullptr); }), "sqlite3_step function haven't init");
}

TEST_F(SqliteBindingTest, LibraryWithoutSomeFunctions) {
  // An absent function matters only when its wrapper is called: open, prepare and step work below
  // without the two key functions.
  BindWithout({"sqlite3_key", "sqlite3_rekey", "sqlite3_column_name"});
  sqlite3* db = MemoryDatabase();
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(SqlitePrepare(db, "select 1", &stmt), kSqliteOk);
  ASSERT_EQ(SqliteStep(stmt), kSqliteRow);
  EXPECT_EQ(SqliteColumnType(stmt, 0), 1);
  // The null statement never reaches SQLite, as the wrapper throws on the unbound function first.
  EXPECT_EQ(MessageOf([] { SqliteColumnName(nullptr, 0); }),
            "sqlite3_column_name function haven't init");
  SqliteFinalize(stmt);
  SqliteClose(db);
}

TEST_F(SqliteBindingTest, OpenFailureGivesNull) {
  // SQLite creates a missing file but not its folders, so this open must fail.
  EXPECT_EQ(SqliteOpen("/nowhere/at/all/x.db"), nullptr);
}

TEST_F(SqliteBindingTest, TextsCrossInUtf8) {
  sqlite3* db = MemoryDatabase();
  const std::string gbk = platform::Cp936(u8"中文");
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(SqlitePrepare(db, "insert into t values (?, ?)", &stmt), kSqliteOk);
  {
    // Bound from code page 936 whatever the system's code page.
    platform::ScopedTextSettings big5({950, platform::kLangIdChineseTraditional});
    // The two characters are four bytes in code page 936 and six in UTF-8. Read as 950 they would
    // be stored as other characters, and the UTF-8 comparison below would fail.
    EXPECT_EQ(SqliteBindText(stmt, 1, gbk, true, true), kSqliteOk);
  }
  EXPECT_EQ(SqliteBindInt(stmt, 2, 7), kSqliteOk);
  EXPECT_EQ(SqliteStep(stmt), kSqliteDone);
  SqliteFinalize(stmt);

  ASSERT_EQ(SqlitePrepare(db, "select a, b, null as c from t", &stmt), kSqliteOk);
  ASSERT_EQ(SqliteStep(stmt), kSqliteRow);
  EXPECT_EQ(SqliteColumnUtf8(stmt, 0), "\xE4\xB8\xAD\xE6\x96\x87");
  EXPECT_EQ(SqliteColumnText(stmt, 0), gbk);  // back in the system's code page 936
  EXPECT_EQ(SqliteColumnInt(stmt, 1), 7);
  EXPECT_EQ(SqliteColumnType(stmt, 2), kSqliteNull);
  EXPECT_EQ(SqliteColumnText(stmt, 2), "");  // NULL reads as the empty text
  EXPECT_EQ(SqliteColumnName(stmt, 1), "b");
  // The query has three columns, 0 to 2; an index past them gives the empty text.
  EXPECT_EQ(SqliteColumnName(stmt, 5), "");
  SqliteFinalize(stmt);

  EXPECT_NE(SqlitePrepare(db, "select x from nowhere", &stmt), kSqliteOk);
  // The error text belongs to the connection, so it is read before the close.
  EXPECT_NE(std::strstr(SqliteErrorMessage(db), "no such"), nullptr) << SqliteErrorMessage(db);
  SqliteClose(db);
}

TEST_F(SqliteBindingTest, ConversionsInPlace) {
  QVString text = platform::Cp936(u8"文本");
  // Source and target are the same string, and the result grows from four bytes to six, so the
  // input must be read before it is overwritten.
  AnsiToUtf8Text(text, text, false);
  EXPECT_EQ(text, "\xE6\x96\x87\xE6\x9C\xAC");
  Utf8ToAnsiText(text, text);
  EXPECT_EQ(text, platform::Cp936(u8"文本"));
}

}  // namespace
