// Builds one resource database from its schema and its text sources (UTF-8, tab-separated):
//
//   qv_resource_db <database> <schema.sql> <source>...
//
// A source is one of
//   localized:<table>:<key column>:<file>  lines "key<TAB>simplified Chinese<TAB>English": three
//                                          rows (key, charset, content) for 936, 950 and 437;
//                                          the 950 text is the simplified one in traditional
//                                          characters (words whose characters have several
//                                          forms as the words are written); an empty English
//                                          text gives no 437 row
//   formtexts:<file>                       lines
//   "application<TAB>form<TAB>control<TAB>property<TAB>
//                                          simplified Chinese<TAB>English": three rows of
//                                          vclstrings, made as for localized
//   rows:<table>:<file>                    a header line of column names, then one row a line;
//                                          "\N" stands for NULL
// Lines beginning with "#" and empty lines are skipped. The database is written to a temporary
// file beside the target and renamed over it, so a failed build leaves no half database.
// Exit status 0 on success, 1 with a message on standard error otherwise.
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "qvplatform/chinese_variants.h"
#include "qvplatform/text_convert.h"

namespace {

constexpr int kSimplified = 936;
constexpr int kTraditional = 950;
constexpr int kEnglish = 437;

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> pieces;
  size_t start = 0;
  while (true) {
    const size_t end = text.find(separator, start);
    pieces.push_back(
        text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return pieces;
    start = end + 1;
  }
}

std::vector<std::string> DataLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line.front() == '#') continue;
    lines.push_back(line);
  }
  return lines;
}

class Database {
 public:
  explicit Database(const std::string& path) {
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) {
      throw std::runtime_error("cannot create " + path);
    }
  }
  ~Database() { sqlite3_close(db_); }
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  void Execute(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
      std::string text = error != nullptr ? error : "unknown error";
      sqlite3_free(error);
      throw std::runtime_error(text);
    }
  }

  // Inserts one row; a null value pointer binds NULL.
  void Insert(const std::string& table, const std::vector<std::string>& columns,
              const std::vector<const std::string*>& values) {
    std::string sql = "insert into " + table + " (";
    std::string marks;
    for (size_t i = 0; i < columns.size(); ++i) {
      sql += (i ? "," : "") + columns[i];
      marks += i ? ",?" : "?";
    }
    sql += ") values (" + marks + ")";
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
      throw std::runtime_error(std::string(sqlite3_errmsg(db_)) + " in " + sql);
    }
    for (size_t i = 0; i < values.size(); ++i) {
      const int index = static_cast<int>(i) + 1;
      if (values[i] == nullptr) {
        sqlite3_bind_null(stmt, index);
      } else {
        sqlite3_bind_text(stmt, index, values[i]->data(), static_cast<int>(values[i]->size()),
                          SQLITE_TRANSIENT);
      }
    }
    const int result = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if (result != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
  }

 private:
  sqlite3* db_ = nullptr;
};

// The traditional form of a simplified text: the character table, with the words whose characters
// have several traditional forms written as the word is (qvplatform/chinese_variants.h).
std::string Traditional(const std::string& simplified) {
  return platform::ToTraditionalChinese(simplified, platform::kCodePageUtf8,
                                        platform::kCodePageUtf8);
}

// Calls add(charset, text) for the simplified text (936), its traditional form (950) and the
// English text (437) when there is one.
template <typename Add>
void ForEachCharset(const std::string& simplified, const std::string& english, Add add) {
  add(std::to_string(kSimplified), simplified);
  add(std::to_string(kTraditional), Traditional(simplified));
  if (!english.empty()) add(std::to_string(kEnglish), english);
}

void AddLocalized(Database& db, const std::string& table, const std::string& keyColumn,
                  const std::string& file) {
  const std::vector<std::string> columns = {keyColumn, "charset", "content"};
  for (const std::string& line : DataLines(file)) {
    const std::vector<std::string> fields = Split(line, '\t');
    if (fields.size() != 3 || fields[0].empty() || fields[1].empty()) {
      throw std::runtime_error(file + ": expected key, simplified and English text: " + line);
    }
    ForEachCharset(fields[1], fields[2], [&](const std::string& charset, const std::string& text) {
      db.Insert(table, columns, {&fields[0], &charset, &text});
    });
  }
}

void AddFormTexts(Database& db, const std::string& file) {
  const std::vector<std::string> columns = {"appname",  "formid",  "control",
                                            "property", "charset", "content"};
  for (const std::string& line : DataLines(file)) {
    const std::vector<std::string> fields = Split(line, '\t');
    if (fields.size() != 6 || fields[4].empty()) {
      throw std::runtime_error(
          file +
          ": expected application, form, control, property, simplified and English: " + line);
    }
    ForEachCharset(fields[4], fields[5], [&](const std::string& charset, const std::string& text) {
      db.Insert("vclstrings", columns,
                {&fields[0], &fields[1], &fields[2], &fields[3], &charset, &text});
    });
  }
}

void AddRows(Database& db, const std::string& table, const std::string& file) {
  const std::vector<std::string> lines = DataLines(file);
  if (lines.empty()) throw std::runtime_error(file + ": no header line");
  const std::vector<std::string> columns = Split(lines[0], '\t');
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::vector<std::string> fields = Split(lines[i], '\t');
    if (fields.size() != columns.size()) {
      throw std::runtime_error(file + ": wrong number of fields: " + lines[i]);
    }
    std::vector<const std::string*> values;
    for (const std::string& field : fields) values.push_back(field == "\\N" ? nullptr : &field);
    db.Insert(table, columns, values);
  }
}

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void Build(const std::string& target, const std::string& schema,
           const std::vector<std::string>& sources) {
  const std::string temporary = target + ".tmp";
  std::filesystem::remove(temporary);
  {
    Database db(temporary);
    db.Execute("begin");
    db.Execute(ReadWhole(schema));
    for (const std::string& source : sources) {
      const std::vector<std::string> parts = Split(source, ':');
      if (parts.size() == 4 && parts[0] == "localized") {
        AddLocalized(db, parts[1], parts[2], parts[3]);
      } else if (parts.size() == 2 && parts[0] == "formtexts") {
        AddFormTexts(db, parts[1]);
      } else if (parts.size() == 3 && parts[0] == "rows") {
        AddRows(db, parts[1], parts[2]);
      } else {
        throw std::runtime_error("unknown source " + source);
      }
    }
    db.Execute("commit");
  }
  std::filesystem::rename(temporary, target);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: qv_resource_db <database> <schema.sql> <source>...\n";
    return 1;
  }
  try {
    Build(argv[1], argv[2], std::vector<std::string>(argv + 3, argv + argc));
  } catch (const std::exception& error) {
    std::cerr << "qv_resource_db: " << argv[1] << ": " << error.what() << "\n";
    return 1;
  }
  return 0;
}
