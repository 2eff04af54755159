/*
 * Lets a form's list view be saved as a workbook from its pop-up menu. ListViewTable presents the
 * list as an ExportableTable for SaveListAsWorkbook, and AddListSaveCommand adds the item that
 * starts it. Each click wraps the list anew, so the rows are read as they stand then.
 */
#include "manager/forms/lists/list_save_command.h"

#include "forms/vcl_forms/named_component.h"
#include "manager/tools/spreadsheet/list_save.h"
#include "qvplatform/literal_text.h"

namespace manager {

std::vector<std::string> ListViewTable::ColumnCaptions() const {
  std::vector<std::string> captions;
  for (int i = 0; i < list_.Columns().Count(); ++i) {
    captions.push_back(list_.Columns()[i]->Caption());
  }
  return captions;
}

size_t ListViewTable::RowCount() const { return static_cast<size_t>(list_.Items().Count()); }

std::vector<std::string> ListViewTable::RowTexts(size_t row) const {
  // The first cell is the item's caption and the rest its subitems; row must be below RowCount().
  const vcl::TListItem& item = *list_.Items()[static_cast<int>(row)];
  std::vector<std::string> texts{item.Caption()};
  for (const std::string& text : item.SubItems().ToVector()) texts.push_back(text);
  return texts;
}

std::string ListSaveCaption() { return platform::Cp936(u8"另存为Excel文件..."); }

void SaveListOfForm(vcl::TForm& form, vcl::TListView& list) {
  SaveListAsWorkbook(ListViewTable(list), form.Handle());
}

vcl::TMenuItem* AddListSaveCommand(vcl::TForm& form, vcl::TListView& list, const char* itemName) {
  vcl::TPopupMenu* menu = list.PopupMenu();
  if (menu == nullptr) {
    const std::string name = list.Name() + "Popup";
    menu = forms::NamedComponent<vcl::TQVPopupMenu>(form, name.c_str());
    list.SetPopupMenu(menu);
  }
  auto* item = forms::NamedComponent<vcl::TMenuItem>(form, itemName);
  item->SetCaption(ListSaveCaption());
  // Holds references, so the form and the list must outlive the item.
  item->OnClick = [&form, &list](vcl::TObject*) { SaveListOfForm(form, list); };
  menu->Items()->Add(item);
  return item;
}

}  // namespace manager
