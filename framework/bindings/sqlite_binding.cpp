/*
 * Keeps one process-wide table of function addresses, filled by name from a library loaded at run
 * time, and reaches SQLite only through it. A wrapper fetches its entry with Bound, which casts it
 * to the matching signature or throws, and then calls it, converting texts between code pages
 * where needed. LoadSqliteLibrary therefore has to succeed before a connection is opened, while
 * the two text conversions work without it. An opened connection passes to the caller, who
 * prepares, binds, steps and finalizes statements on it and ends with SqliteClose.
 */
#include "framework/bindings/sqlite_binding.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <mutex>
#include <string_view>

#include "qvplatform/modules.h"
#include "qvplatform/paths.h"
#include "qvplatform/text_convert.h"
#include "framework/types/t_exception.h"

namespace {

// The functions in the order the load looks them up.
enum SqliteFunction : size_t {
  kOpen,
  kExec,
  kFree,
  kClose,
  kKey,
  kRekey,
  kBindDouble,
  kBindInt,
  kBindText,
  kPrepareV2,
  kFinalize,
  kStep,
  kErrmsg,
  kColumnCount,
  kColumnDouble,
  kColumnInt,
  kColumnText,
  kColumnType,
  kColumnName,
  kLastInsertRowid,
  kOpenV2,
  // Standing last, it equals the number of functions, 21, and sizes both the name list and the
  // address table.
  kFunctionCount,
};

// Indexed by SqliteFunction, so the order has to match the enumerators: kBindText is 8 and entry 8
// is sqlite3_bind_text. A name out of place would be called through the wrong signature.
constexpr std::array<const char*, kFunctionCount> kFunctionNames = {
    "sqlite3_open",          "sqlite3_exec",
    "sqlite3_free",          "sqlite3_close",
    "sqlite3_key",           "sqlite3_rekey",
    "sqlite3_bind_double",   "sqlite3_bind_int",
    "sqlite3_bind_text",     "sqlite3_prepare_v2",
    "sqlite3_finalize",      "sqlite3_step",
    "sqlite3_errmsg",        "sqlite3_column_count",
    "sqlite3_column_double", "sqlite3_column_int",
    "sqlite3_column_text",   "sqlite3_column_type",
    "sqlite3_column_name",   "sqlite3_last_insert_rowid",
    "sqlite3_open_v2",
};

constexpr char kLoadFailedText[] = "Load sqlite3.dll failed!";
constexpr char kNotBoundSuffix[] = " function haven't init";

// sqlite3_open_v2's flags.
constexpr int kOpenReadOnly = 0x00000001;  // SQLITE_OPEN_READONLY
// Asks SQLite to read the name as a URI, which is how the parameters added in SqliteOpenReadOnly
// take effect.
constexpr int kOpenUri = 0x00000040;       // SQLITE_OPEN_URI

// SQLite's destructor marker that makes it copy a bound text (SQLITE_TRANSIENT).
using Destructor = void (*)(void*);
const Destructor kTransient = reinterpret_cast<Destructor>(static_cast<intptr_t>(-1));

using OpenFn = int (*)(const char*, sqlite3**);
using OpenV2Fn = int (*)(const char*, sqlite3**, int, const char*);
using CloseFn = int (*)(sqlite3*);
using PrepareFn = int (*)(sqlite3*, const char*, int, sqlite3_stmt**, const char**);
using StmtFn = int (*)(sqlite3_stmt*);
using BindIntFn = int (*)(sqlite3_stmt*, int, int);
using BindTextFn = int (*)(sqlite3_stmt*, int, const char*, int, Destructor);
using ColumnIntFn = int (*)(sqlite3_stmt*, int);
using ColumnTextFn = const unsigned char* (*)(sqlite3_stmt*, int);
using ColumnNameFn = const char* (*)(sqlite3_stmt*, int);
using ErrmsgFn = const char* (*)(sqlite3*);

// Written under g_loadMutex while loading, read without a lock by the wrappers.
std::array<std::atomic<void*>, kFunctionCount> g_functions{};
std::mutex g_loadMutex;

// Two entries stand for the whole table; another function the library lacks shows only when Bound
// throws for it. kOpen has to be tested first, because seeing it set is what makes the other
// entries of that load visible.
bool IsBound() {
  return g_functions[kOpen].load(std::memory_order_acquire) != nullptr &&
         g_functions[kLastInsertRowid].load(std::memory_order_acquire) != nullptr;
}

// Call with g_loadMutex held. kOpen is stored last, so that a reader that sees it bound sees
// every other entry of the same load.
template <typename Lookup>
void StoreFunctions(const Lookup& lookup) {
  for (size_t i = 0; i < kFunctionCount; ++i) {
    if (i == kOpen) continue;
    g_functions[i].store(lookup(kFunctionNames[i]), std::memory_order_relaxed);
  }
  // This release store pairs with the acquire load in IsBound and publishes the relaxed stores
  // above.
  g_functions[kOpen].store(lookup(kFunctionNames[kOpen]), std::memory_order_release);
}

// The cast from void* is unchecked, so Fn has to be the exact signature of the function named by
// the enumerator.
template <typename Fn>
Fn Bound(SqliteFunction function) {
  void* entry = g_functions[function].load(std::memory_order_acquire);
  if (entry == nullptr) throw TException(std::string(kFunctionNames[function]) + kNotBoundSuffix);
  return reinterpret_cast<Fn>(entry);
}

// A column text SQLite hands back, or the empty text for NULL (or SQLite out of memory).
std::string CopyText(const unsigned char* text) {
  return text != nullptr ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

}  // namespace

bool LoadSqliteLibrary(const QVString& path) {
  if (IsBound()) return true;
  std::lock_guard<std::mutex> lock(g_loadMutex);
  // Tested again under the lock, since another thread may have finished the load while this one
  // waited.
  if (IsBound()) return true;
  platform::ModuleHandle module = platform::LoadModule(path);
  // Thrown before the table is touched, so a later call can try again.
  if (module == nullptr) throw TException(kLoadFailedText);
  // The module is not freed afterwards, because the stored addresses point into it.
  StoreFunctions([module](const char* name) { return platform::BindByName(module, name); });
  return true;
}

void BindSqliteForTesting(const std::function<void*(const char* name)>& lookup) {
  std::lock_guard<std::mutex> lock(g_loadMutex);
  if (lookup) {
    StoreFunctions(lookup);
  } else {
    // Calling an empty std::function would throw, so a lookup that answers null for each name
    // clears the table instead.
    StoreFunctions([](const char*) -> void* { return nullptr; });
  }
}

void AnsiToUtf8Text(const QVString& text, QVString& out, bool fromGbk) {
  // The conversion finishes before the assignment, which is why text and out may be one object.
  out = platform::ConvertText(text, fromGbk ? platform::kCodePageGbk : platform::kCodePageAcp,
                              platform::kCodePageUtf8);
}

void Utf8ToAnsiText(const QVString& text, QVString& out) {
  out = platform::ConvertText(text, platform::kCodePageUtf8, platform::kCodePageAcp);
}

sqlite3* SqliteOpen(const QVString& fileName) {
  auto open = Bound<OpenFn>(kOpen);
  // Never a null name: an empty one opens a private temporary database, as SQLite documents.
  const std::string path = fileName.empty() ? std::string() : platform::ResolvePath(fileName);
  sqlite3* db = nullptr;
  if (open(path.c_str(), &db) == kSqliteOk) return db;
  // The error text goes with the connection, so the caller learns only that the open failed.
  if (db != nullptr) SqliteClose(db);
  return nullptr;
}

namespace {

// A file URI of path: every byte but letters, digits and "/-._~" written as "%" and two hex
// digits, so that no "?", "#" or "%" of a file name is taken for URI syntax.
std::string FileUri(const std::string& path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string uri = "file:";
  // Unsigned, because a byte such as 0xE4 could be negative as plain char and c >> 4 would then
  // index outside kHex.
  for (const unsigned char c : path) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
        std::string_view("/-._~").find(static_cast<char>(c)) != std::string_view::npos) {
      uri += static_cast<char>(c);
    } else {
      // For example "#", 0x23, becomes "%23": the high half 2 and the low half 3 each pick one
      // digit.
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 0x0F];
    }
  }
  return uri;
}

}  // namespace

sqlite3* SqliteOpenReadOnly(const QVString& fileName) {
  // Fetched before the test for an empty name, so an unbound library throws even where the result
  // would be null.
  auto open = Bound<OpenV2Fn>(kOpenV2);
  if (fileName.empty()) return nullptr;
  // The parameters are added after the escaping, so that their "?" and "&" remain URI syntax.
  const std::string uri = FileUri(platform::ResolvePath(fileName)) + "?immutable=1&cache=shared";
  sqlite3* db = nullptr;
  if (open(uri.c_str(), &db, kOpenReadOnly | kOpenUri, nullptr) == kSqliteOk) return db;
  if (db != nullptr) SqliteClose(db);
  return nullptr;
}

// Statements have to be finalized first: sqlite3_close refuses while one is left, and its result
// is dropped here.
void SqliteClose(sqlite3* db) { Bound<CloseFn>(kClose)(db); }

int SqlitePrepare(sqlite3* db, const QVString& sql, sqlite3_stmt** stmtOut) {
  auto prepare = Bound<PrepareFn>(kPrepareV2);
  QVString utf8;
  AnsiToUtf8Text(sql, utf8, false);
  // The length is that of the converted text, which can differ from sql's. SQLite compiles only
  // the first statement, and the null last argument means the caller is not told of text after it.
  return prepare(db, utf8.c_str(), static_cast<int>(utf8.size()), stmtOut, nullptr);
}

void SqliteFinalize(sqlite3_stmt* stmt) { Bound<StmtFn>(kFinalize)(stmt); }

int SqliteStep(sqlite3_stmt* stmt) { return Bound<StmtFn>(kStep)(stmt); }

// SQLite counts parameters from 1, whereas the column wrappers count from 0.
int SqliteBindInt(sqlite3_stmt* stmt, int index, int value) {
  return Bound<BindIntFn>(kBindInt)(stmt, index, value);
}

int SqliteBindText(sqlite3_stmt* stmt, int index, const QVString& text, bool fromGbk,
                   bool /*copy*/) {
  auto bind = Bound<BindTextFn>(kBindText);
  QVString utf8;
  AnsiToUtf8Text(text, utf8, fromGbk);
  // Always a copy: the converted text lives only for this call.
  return bind(stmt, index, utf8.c_str(), static_cast<int>(utf8.size()), kTransient);
}

// SQLite gives 0 for NULL, so a caller that must tell them apart asks SqliteColumnType.
int SqliteColumnInt(sqlite3_stmt* stmt, int column) {
  return Bound<ColumnIntFn>(kColumnInt)(stmt, column);
}

std::string SqliteColumnUtf8(sqlite3_stmt* stmt, int column) {
  // Copied at once, because SQLite's pointer lasts only until the statement moves on or the column
  // is converted. The copy ends at the first zero byte.
  return CopyText(Bound<ColumnTextFn>(kColumnText)(stmt, column));
}

QVString SqliteColumnText(sqlite3_stmt* stmt, int column) {
  QVString text = SqliteColumnUtf8(stmt, column);
  Utf8ToAnsiText(text, text);
  return text;
}

// Ask for the type before reading the value, since SQLite leaves it undefined after a read that
// converted the column.
int SqliteColumnType(sqlite3_stmt* stmt, int column) {
  return Bound<ColumnIntFn>(kColumnType)(stmt, column);
}

QVString SqliteColumnName(sqlite3_stmt* stmt, int column) {
  const char* name = Bound<ColumnNameFn>(kColumnName)(stmt, column);
  // A std::string must not be built from a null pointer, hence the test.
  QVString text = name != nullptr ? QVString(name) : QVString();
  Utf8ToAnsiText(text, text);
  return text;
}

// A later SQLite call on the same connection may overwrite this text, so use or copy it right
// away.
const char* SqliteErrorMessage(sqlite3* db) { return Bound<ErrmsgFn>(kErrmsg)(db); }
