// Ordinals 230 to 238: tables of rows of strings (rows may differ in length), and the stubs 240
// to 247 that have the table family's shapes and do nothing.
#include "keyed_entries.h"
#include "value_texts.h"

namespace gdm_store {

namespace {

constexpr auto kMap = &KeyedMaps::tables;

// Builds the failure for a bad row as a callable, so the text is made only if it is invoked. Key
// "T" and row 5 end the message with "T,row=5".
auto RowFailure(const char* key, int32_t row) {
  return [key, row] { ThrowIndexOutOfRange(key, "row=" + std::to_string(row)); };
}

// Names both coordinates: key "T", row 2 and column 7 end the message with "T,row=2,column=7".
auto CellFailure(const char* key, int32_t row, int32_t column) {
  return [key, row, column] {
    ThrowIndexOutOfRange(key, "row=" + std::to_string(row) + ",column=" + std::to_string(column));
  };
}

template <typename Rows>
auto& RowAt(Rows& table, const char* key, int32_t row) {
  // A negative row fails here, including -1, so callers that go through this function can never
  // append a row.
  return ElementAt(table, row, RowFailure(key, row));
}

int32_t GetTable(const char* key, char** text, uint32_t* length, char* errorText) noexcept {
  return ExistingValueText<kMap>(key, text, length, errorText, TableText);
}

int32_t SetTable(const char* key, const char* text, int32_t, char* errorText) noexcept {
  // The new table is parsed in full before it is swapped in, so readers see either the old rows or
  // the new ones.
  return ReplaceValue<kMap>(key, errorText, [&] { return ReadTableText(text); });
}

// The row's escaped cells joined by CR LF.
int32_t GetTableRow(const char* key, int32_t row, char** text, uint32_t* length,
                    char* errorText) noexcept {
  return RunValueEntry(errorText, [&] {
    ReturnText(ReadStripe(key,
                          [&](auto& maps) {
                            // The joined text is built under the lock, and the caller's buffer is
                            // allocated and filled afterwards.
                            return LinesText(RowAt(ValueOnAccess<kMap>(maps, key), key, row));
                          }),
               text, length);
    return 0;
  });
}

// Cells cut at " ;"; row -1 appends them as a new row, any other row must exist.
int32_t SetTableRow(const char* key, int32_t row, const char* text, int32_t,
                    char* errorText) noexcept {
  return RunValueEntry(errorText, [&] {
    // Cut before locking; after a replacement it holds the old cells, which are then freed outside
    // the lock.
    StringRow cells = ReadItemsText(text);
    WriteStripe(key, [&](KeyedMaps& maps) {
      // Replaces the row as a whole, so its length may change. In a table of three rows, -1
      // creates row 3, while passing 3 fails.
      PutElement(ValueOnAccess<kMap>(maps, key), row, cells, RowFailure(key, row));
    });
    return 0;
  });
}

int32_t GetTableCell(const char* key, int32_t row, int32_t column, char** text, uint32_t* length,
                     char* errorText) noexcept {
  return RunValueEntry(errorText, [&] {
    ReadStripe(key, [&](auto& maps) {
      // The row is checked before the column, so when both are bad the message names only the row.
      auto& cells = RowAt(ValueOnAccess<kMap>(maps, key), key, row);
      ReturnText(ElementAt(cells, column, CellFailure(key, row, column)), text, length);
    });
    return 0;
  });
}

// Column -1 appends a cell to the end of the row; the row must exist.
int32_t SetTableCell(const char* key, int32_t row, int32_t column, const char* text, int32_t,
                     char* errorText) noexcept {
  return RunValueEntry(errorText, [&] {
    std::string cell(text);
    WriteStripe(key, [&](KeyedMaps& maps) {
      // Row -1 fails even when column is -1. In a row of two cells, column -1 creates column 2,
      // while passing 2 fails; the other rows keep their lengths.
      PutElement(RowAt(ValueOnAccess<kMap>(maps, key), key, row), column, cell,
                 CellFailure(key, row, column));
    });
    return 0;
  });
}

// The stubs: no map is touched and no out-argument written.
int32_t ReservedText(const char*, char**, uint32_t*, char*) noexcept { return 0; }
int32_t ReservedSetText(const char*, const char*, int32_t, char*) noexcept { return 0; }
// Does not go through RunSilentEntry, so unlike HasKey it needs no registered thread and leaves
// the last store error unchanged.
gdm::Bool8 HasReserved(const char*) noexcept { return 0; }
// Returns 0 with count unwritten, so the caller's variable keeps whatever it held before the call.
int32_t ReservedCount(const char*, int32_t*, char*) noexcept { return 0; }
int32_t ReservedRow(const char*, int32_t, char**, uint32_t*, char*) noexcept { return 0; }
int32_t ReservedSetRow(const char*, int32_t, const char*, int32_t, char*) noexcept { return 0; }
int32_t ReservedCell(const char*, int32_t, int32_t, char**, uint32_t*, char*) noexcept { return 0; }
// Accepts every row and column, -1 included, and returns 0 without storing the text.
int32_t ReservedSetCell(const char*, int32_t, int32_t, const char*, int32_t, char*) noexcept {
  return 0;
}

}  // namespace

std::span<const OrdinalRow> TableEntries() {
  // The stubs need rows of their own, because an ordinal without a row yields null from
  // QvProcByOrdinal.
  static const OrdinalRow rows[] = {
      {gdm::kGetTable, EntryAddress(&GetTable)},
      {gdm::kSetTable, EntryAddress(&SetTable)},
      {gdm::kHasTable, EntryAddress(&HasKey<kMap>)},
      {gdm::kGetTableRowCount, EntryAddress(&CountValue<kMap>)},
      {gdm::kGetTableRow, EntryAddress(&GetTableRow)},
      {gdm::kSetTableRow, EntryAddress(&SetTableRow)},
      {gdm::kGetTableCell, EntryAddress(&GetTableCell)},
      {gdm::kSetTableCell, EntryAddress(&SetTableCell)},
      {gdm::kDeleteTable, EntryAddress(&DeleteKey<kMap>)},
      {gdm::kGetReserved, EntryAddress(&ReservedText)},
      {gdm::kSetReserved, EntryAddress(&ReservedSetText)},
      {gdm::kHasReserved, EntryAddress(&HasReserved)},
      {gdm::kGetReservedCount, EntryAddress(&ReservedCount)},
      {gdm::kGetReservedRow, EntryAddress(&ReservedRow)},
      {gdm::kSetReservedRow, EntryAddress(&ReservedSetRow)},
      {gdm::kGetReservedCell, EntryAddress(&ReservedCell)},
      {gdm::kSetReservedCell, EntryAddress(&ReservedSetCell)},
  };
  return rows;
}

}  // namespace gdm_store
