// The list views' save command: every list view of the manager's forms can be saved as a
// workbook from its pop-up menu (manager/tools/spreadsheet/list_save.h), its column captions
// first and then its rows as the list shows them.
//
// Threads: the form's thread.
#pragma once

#include <string>
#include <vector>

#include "manager/tools/spreadsheet/export_table.h"
#include "vcl/form.h"
#include "vcl/list_view.h"
#include "vcl/menus.h"

namespace manager {

// A list view as the spreadsheet export reads it.
class ListViewTable final : public ExportableTable {
 public:
  explicit ListViewTable(vcl::TListView& list) : list_(list) {}
  std::vector<std::string> ColumnCaptions() const override;
  size_t RowCount() const override;
  std::vector<std::string> RowTexts(size_t row) const override;

 private:
  vcl::TListView& list_;
};

// The command's caption before the form's texts are applied (code page 936).
std::string ListSaveCaption();

// Saves the list through the save dialog owned by the form's window.
void SaveListOfForm(vcl::TForm& form, vcl::TListView& list);

// Adds the item itemName (the save command) to the list's pop-up menu, which is made (owned by
// the form, named after the list + "Popup") when the list has none. Called while the form is
// built, before its texts are applied.
vcl::TMenuItem* AddListSaveCommand(vcl::TForm& form, vcl::TListView& list, const char* itemName);

}  // namespace manager
