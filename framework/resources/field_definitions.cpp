/*
 * Reads interface, request and field definitions from the resource database kResourceFld into
 * property tables, one record per row. Each query function puts together a fixed select text with
 * the key values to bind, and RunQuery prepares, binds and steps it. Key values reach the database
 * only as bound arguments, never as part of the SQL text. The functions differ in how they treat
 * null columns, an already filled table and failures, so those choices matter when one is changed.
 */
#include "framework/resources/field_definitions.h"

#include <vector>

#include "framework/resources/resource_databases.h"
#include "framework/resources/sqlite_statement.h"

namespace {

constexpr char kTransformParams[] =
    "select filnam, maxlen, minlen, defval, fixval, trstyp, para1, para2, para3, para4, para5 "
    "from v_transformparas ";
constexpr char kRequestDefinition[] =
    "select reqtid,reqnam,clsnam,avlabl,descri,ndsign,ndcert,admini,ndtran,ndlogi,ndcmlg,autcod "
    "from sfreqdef ";
constexpr char kRequestInterfaces[] =
    "select reqtid,itfcid,canemp,issing,itfdir from sfreqitf where reqtid = ? ";
constexpr char kInterfaceFields[] =
    "select itfcid,fildid,filnam,fldcnm,canemp,fldseq from sfitffld where itfcid = ? ";
constexpr char kFieldDefinition[] =
    "select fildid,chnnam,dtatyp,maxlen,minlen,decnum,descri from sfflddef ";

// What a null column leaves in a record: kEmpty an entry with empty text, kOmitted no entry, so
// that null and empty text stay distinguishable.
enum class NullValue { kEmpty, kOmitted };

// The codes follow the order in which a query can fail. A query that finds no row is still kDone,
// so the caller must look at the table to tell.
enum QueryResult { kDone = 0, kEmptyKey = 1, kNoConnection = 2, kNotPrepared = 3, kNotBound = 4 };

// A statement and the key arguments bound to it in order.
struct Query {
  std::string sql;
  // arguments[i] fills the (i + 1)th "?" of sql, so both must grow together and in the same order.
  std::vector<std::string> arguments;

  // Appends piece and its argument when the argument is given.
  void AddOptional(const char* piece, const std::string& argument) {
    // An empty argument drops the condition altogether: it means "do not filter", not "match empty
    // text".
    if (argument.empty()) return;
    sql += piece;
    arguments.push_back(argument);
  }
};

int CountColumns(sqlite3_stmt* stmt) {
  // The binding offers no column count; the statements' columns are named until the end.
  int count = 0;
  while (!SqliteColumnName(stmt, count).empty()) ++count;
  return count;
}

// Rows are appended and table is not cleared here; each failure returns before the first row is
// added.
int RunQuery(const Query& query, NullValue nulls, QVPropertyVector& table) {
  sqlite3* db = GetResourceDatabase(kResourceFld);
  if (db == nullptr) return kNoConnection;
  Statement statement(db, query.sql);
  if (!statement.prepared()) return kNotPrepared;
  for (size_t i = 0; i < query.arguments.size(); ++i) {
    // SQLite numbers its parameters from 1, the vector from 0.
    if (!statement.BindText(static_cast<int>(i) + 1, query.arguments[i])) return kNotBound;
  }
  const int columns = CountColumns(statement.get());
  while (statement.Step()) {
    QVProperty record;
    for (int column = 0; column < columns; ++column) {
      if (SqliteColumnType(statement.get(), column) == kSqliteNull) {
        if (nulls == NullValue::kEmpty) record[SqliteColumnName(statement.get(), column)] = "";
        continue;
      }
      record[SqliteColumnName(statement.get(), column)] = statement.ColumnText(column);
    }
    table.push_back(std::move(record));
  }
  return kDone;
}

}  // namespace

// The result code is not passed on: with an empty id or a failed query the caller gets an empty
// table, the same as for no rows. Clearing comes before the key test so that old rows never
// remain.
void QueryTransformParams(const std::string& interfaceId, const std::string& fileName,
                          QVPropertyVector& table) {
  InitResourceDatabases();
  table.clear();
  if (interfaceId.empty()) return;
  // With a file name the text ends in "where itfcid = ?  and filnam = ? " and binds the id, then
  // the name; without one, only the id condition remains.
  Query query{std::string(kTransformParams) + " where itfcid = ? ", {interfaceId}};
  query.AddOptional(" and filnam = ? ", fileName);
  RunQuery(query, NullValue::kEmpty, table);
}

// Unlike QueryTransformParams, this and the queries below neither initialise the databases nor
// clear the table; new rows follow those already in it.
int QueryRequestDefinition(const std::string& requestId, QVPropertyVector& table) {
  if (requestId.empty()) return kEmptyKey;
  return RunQuery({std::string(kRequestDefinition) + " where reqtid = ? ", {requestId}},
                  NullValue::kOmitted, table);
}

int QueryRequestInterfaces(const std::string& requestId, const std::string& interfaceId,
                           const std::string& direction, QVPropertyVector& table) {
  if (requestId.empty()) return kEmptyKey;
  Query query{kRequestInterfaces, {requestId}};
  // With a direction but no interface id, the direction becomes the second "?", because the
  // binding position comes from the arguments actually added.
  query.AddOptional(" and itfcid = ?", interfaceId);
  query.AddOptional(" and itfdir = ?", direction);
  return RunQuery(query, NullValue::kOmitted, table);
}

int QueryInterfaceFields(const std::string& interfaceId, const std::string& fileName,
                         QVPropertyVector& table) {
  if (interfaceId.empty()) return kEmptyKey;
  Query query{kInterfaceFields, {interfaceId}};
  query.AddOptional(" and filnam = ?", fileName);
  return RunQuery(query, NullValue::kOmitted, table);
}

int QueryFieldDefinition(const std::string& fieldId, QVPropertyVector& table) {
  if (fieldId.empty()) return kEmptyKey;
  return RunQuery({std::string(kFieldDefinition) + " where fildid = ? ", {fieldId}},
                  NullValue::kOmitted, table);
}

int LoadTransformParams(const std::string& interfaceId, const std::string& fileName,
                        QVIni& params) {
  QVPropertyVector table;
  QueryTransformParams(interfaceId, fileName, table);
  params.clear();
  // Each row becomes a section named after its filnam; a null filnam arrives as empty text because
  // this query runs with kEmpty.
  for (const QVProperty& record : table) params.SetSection(record.GetValue("filnam"), record);
  // The result is 1 also when no row was found, in which case params is left empty.
  return 1;
}

// This and the three functions below hand on the query's result code and its appending to table
// unchanged.
int GetRequestDefinition(const std::string& requestId, QVPropertyVector& table) {
  return QueryRequestDefinition(requestId, table);
}

int GetRequestInterfaces(const std::string& requestId, const std::string& interfaceId,
                         const std::string& direction, QVPropertyVector& table) {
  return QueryRequestInterfaces(requestId, interfaceId, direction, table);
}

int GetInterfaceFields(const std::string& interfaceId, const std::string& fileName,
                       QVPropertyVector& table) {
  return QueryInterfaceFields(interfaceId, fileName, table);
}

int GetFieldDefinition(const std::string& fieldId, QVPropertyVector& table) {
  return QueryFieldDefinition(fieldId, table);
}
