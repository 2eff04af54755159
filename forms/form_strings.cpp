/*
 * Fetches the texts of one form from the SQLite resource database and groups them by control.
 * QueryFormStrings prepares, binds and steps the statement, with StatementGuard releasing it on
 * return and on exception; LoadFormStrings then sorts the rows into sections.
 */
#include "forms/form_strings.h"

#include "framework/bindings/sqlite_binding.h"
#include "framework/resources/resource_databases.h"
#include "framework/types/t_exception.h"

namespace forms {

// The order matters twice: the placeholders are bound by position 1 to 3, and the selected columns
// are read by index 0 to 2.
const char kFormStringsStatement[] =
    "select control,property,content from vclstrings where \t\t\t\t  "
    "appname = ? and charset = ? and formid = ?";

namespace {

// Finalizes the statement however the query ends.
class StatementGuard {
 public:
  StatementGuard() = default;
  ~StatementGuard() {
    if (stmt_ != nullptr) SqliteFinalize(stmt_);
  }
  // A copy would hold the same handle and finalize it a second time.
  StatementGuard(const StatementGuard&) = delete;
  StatementGuard& operator=(const StatementGuard&) = delete;
  // Meant for a single prepare per guard: a second one would overwrite the handle, and the first
  // statement would never be finalized.
  sqlite3_stmt** out() { return &stmt_; }
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

[[noreturn]] void RaiseDatabaseError(sqlite3* db) {
  // The message is copied into the exception's text here, before unwinding runs the guard's
  // finalize, because later calls on the connection may change or free it.
  const char* message = SqliteErrorMessage(db);
  QVString text;
  Utf8ToAnsiText(QVString(message != nullptr ? message : ""), text);
  throw TException(text);
}

}  // namespace

QVPropertyVector QueryFormStrings(const std::string& appName, int charset,
                                  const std::string& formId) {
  QVPropertyVector rows;
  if (appName.empty() || formId.empty()) return rows;
  sqlite3* db = GetResourceDatabase(kResourceVcl);
  // A database that is not open means no texts, not an error; only failures of the query itself
  // raise.
  if (db == nullptr) return rows;

  StatementGuard statement;
  // The chain stops at the first failure, so nothing is bound to a statement that was not
  // prepared.
  if (SqlitePrepare(db, kFormStringsStatement, statement.out()) != kSqliteOk ||
      SqliteBindText(statement.get(), 1, appName, false) != kSqliteOk ||
      SqliteBindInt(statement.get(), 2, charset) != kSqliteOk ||
      SqliteBindText(statement.get(), 3, formId, false) != kSqliteOk) {
    RaiseDatabaseError(db);
  }
  while (true) {
    const int step = SqliteStep(statement.get());
    if (step == kSqliteDone) break;
    // Rows gathered so far are dropped with the exception; the caller gets the full result or
    // none.
    if (step != kSqliteRow) RaiseDatabaseError(db);
    QVProperty row;
    row["control"] = SqliteColumnText(statement.get(), 0);
    row["property"] = SqliteColumnText(statement.get(), 1);
    row["content"] = SqliteColumnText(statement.get(), 2);
    rows.push_back(std::move(row));
  }
  return rows;
}

void LoadFormStrings(const std::string& appName, int charset, const std::string& formId,
                     QVIniPlus& map) {
  // Clearing comes before the query, so old texts do not survive one that raises.
  map.clear();
  for (const QVProperty& row : QueryFormStrings(appName, charset, formId)) {
    const auto control = row.find("control");
    map[control == row.end() ? QVString() : control->second].push_back(row);
  }
}

}  // namespace forms
