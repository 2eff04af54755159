/*
 * Answers short ids with fixed texts in three languages from a table compiled into the module. On
 * first use the rows are converted once from UTF-8 to the code page of their language and sorted
 * into one map per language. GetMsg then picks the map by language and copies the text out, so
 * later calls only read and need no lock. A missing text shows up as an empty string inside the
 * unit, and GetMsg turns it into a fallback, in the end the id itself.
 */
#include "framework/resources/msg_pool.h"

#include <map>
#include <string_view>

#include "qvplatform/literal_text.h"

namespace {

// The characters a name may not hold, as the name check lists them.
#define QV_NAME_FORBIDDEN "~`!@#$%^&*()|{}[]:;\"'<>,/?"

// One message in three languages. The Chinese texts are UTF-8 literals and get their final code
// page only when the catalogue is filled; the English text is stored unconverted. Spaces count:
// the English text of ed01 begins with one, and nothing here trims it. The views and pointers
// refer to string literals, so a row owns no memory.
struct CatalogueRow {
  const char* id;
  std::u8string_view simplified;
  std::u8string_view traditional;  // empty: none
  const char* english;
};

// clang-format off
constexpr CatalogueRow kCatalogue[] = {
    {"noempty", u8"此处不允许为空!", u8"此處不允許為空!", "Please fill in this field"},
    {"ed01", u8"不能为空", u8"不能為空", " shall not be empty"},
    {"ed02", u8"开户行名称不合法", u8"開戶行名稱不合法", "Invalid bank name"},
    {"ed03", u8"非法帐号", u8"非法帳號", "Invalid account number"},
    {"ed04", u8"电话号码格式错误", u8"電話號碼格式錯誤", "Phone number format error"},
    {"ed05", u8"移动电话号码格式错误", u8"移動電話號碼格式錯誤", "Mobile No. format error"},
    {"ed06", u8"电子邮件格式错误", u8"電子郵件格式錯誤", "Email format error"},
    {"ed07", u8"密码只允许8位以上的数字", u8"密碼只允許8位以上的數字",
     "Password shall have at least 8 digits"},
    {"ed08", u8"请不要使用简单密码", u8"請不要使用簡單密碼", "Simple password is not allowed"},
    {"ed09", u8"姓名有非法字符！不允许出现" QV_NAME_FORBIDDEN "等字符",
     u8"姓名有非法字符！不允許出現" QV_NAME_FORBIDDEN "等字符",
     "Illegal characters in name! " QV_NAME_FORBIDDEN " are not allowed"},
    {"ed10", u8"日期格式错误", u8"日期格式錯誤", "Date format error"},
    {"ed11", u8"时间格式错误", u8"時間格式錯誤", "Time format error"},
    {"ed12", u8"金额格式错误！只允许数字，整数部分最多13位，小数部分两位",
     u8"金額格式錯誤！只允許數字，整數部分最多13位，小數部分兩位",
     "Amount format error! Only digits are allowed, 13 digits for the integer part, and 2 digits "
     "for the fraction part"},
    {"ed13", u8"小时格式错误", u8"小時格式錯誤", "Hour format error"},
    {"ed14", u8"只允许全数字", u8"只允許全數字", "Only digits allowed"},
    {"ed15", u8"只允许全字母", u8"只允許全字母", "Only letters allowed"},
    {"ed16", u8"非法swift字符", u8"非法swift字符", "invalid swift text"},
    {"ed17", u8"利率格式错误！只允许数字，整数部分最多4位，小数部分7位",
     u8"利率格式錯誤﹗只允許數字，整數部分最多4位，小數部分7位",
     "Rate format error! Only digits are allowed, 4 digits for the integer part, and 7 digits for "
     "the fraction part"},
    {"ed18", u8"非法百分格式", u8"非法百分格式", "invalid percent text"},
    {"ed19", u8"字符数越界,需减少的字符个数：", u8"字符數越界,需減少的字符個數：",
     "too many characters, please remove as many as: "},
    {"ed20", u8"不允许输入中文字符", u8"不允許輸入中文字符", "chinese characters not allowed"},
    {"ed21", u8"字符数太少，还需输入的字符个数：", u8"字符數太少，還需輸入的字符個數：",
     "too few characters, please input more at least:"},
    {"ed22", u8"此处不能为负数", u8"此處不能為負數", "Negative is not allowed"},
    {"ed23", u8"必须大于0", u8"必須大於0", "This has to be greater than zero"},
    {"lv01", u8"GetListItemAt的行参数x越界", u8"GetListItemAt的行參數x越界",
     "GetListItemAt, row x overflow"},
    {"lv02", u8"GetListItemAt的列参数y越界", u8"GetListItemAt的列參數y越界",
     "GetListItemAt, column y overflow"},
    {"lv03", u8"TQVListView::Get的行参数iLine越界", u8"TQVListView::Get的行參數iLine越界",
     "TQVListView::Get, iLine overflow"},
    {"lv04", u8"保存列表到文件(&S) Ctrl-S", u8"保存列表到文件(&S) Ctrl-S",
     "Save List to File  Ctrl-S"},
    {"lv05", u8"复制列表到粘贴板(&2) Ctrl-2", u8"制列表到粘貼板(&2) Ctrl-2",
     "Copy List to Clipboard Ctrl-2"},
    {"lv06", u8"全选(&A) Ctrl-A", u8"全選(&A) Ctrl-A", "Select All Ctrl-A"},
    {"lv07", u8"打印全部记录(&P) Ctrl-P", u8"打印全部記錄(&P) Ctrl-P", "Print All Ctrl-P"},
    {"lv08", u8"保存所选到文件(&1) Ctrl-1", u8"保存所選到文件(&1) Ctrl-1",
     "Save Selected to file Ctrl-1"},
    {"lv09", u8"复制所选到贴板(&C) Ctrl-C", u8"複製所選到貼板(&C) Ctrl-C",
     "&Copy selected to Clipboard Ctrl-C"},
    {"lv10", u8"打印所选记录(&3) Ctrl-3", u8"打印所選記錄(&3) Ctrl-3", "Print selected Ctrl-3"},
    {"red01", u8"TQVRichEdit:: 格式定义不能为空", u8"",
     "TQVRichEdit:: format string shall not be empty"},
    {"red02", u8"TQVRichEdit:: 非法填充字数定义!", u8"", "TQVRichEdit:: invalid filling number"},
    {"red03", u8"TQVRichEdit:: 非法字体大小定义!", u8"", "TQVRichEdit:: invalid font size"},
    {"red04", u8"TQVRichEdit:: 非法颜色定义, 颜色值必须以双引号开始!", u8"",
     "TQVRichEdit:: color format shall start with double quotes"},
    {"red05", u8"TQVRichEdit:: 非法颜色定义, 没有对应双引号!", u8"",
     "TQVRichEdit:: color format shall end with double quotes"},
    {"red06", u8"TQVRichEdit:: 非法格式定义!", u8"", "TQVRichEdit:: unknown markup"},
    {"cm01", u8"打印时间", u8"打印時間", "Print Time"},
    {"cm02", u8"笔数", u8"筆數", "Record Count"},
};
// clang-format on

#undef QV_NAME_FORBIDDEN

using TextMap = std::map<QVString, QVString>;

// The three maps share the same ids, but traditional holds fewer of them: rows such as red01 to
// red06 have no text in it.
struct Catalogue {
  TextMap english;
  TextMap simplified;
  TextMap traditional;
};

// Built once, on first use, by the first thread that asks (a function-local static); never
// changed afterwards.
const Catalogue& TheCatalogue() {
  // The language makes other threads wait here until the first one has filled the maps. If filling
  // throws, nothing is kept and the next call starts again. The returned reference stays valid
  // until the static objects are destroyed at exit.
  static const Catalogue catalogue = [] {
    Catalogue filled;
    for (const CatalogueRow& row : kCatalogue) {
      // Assigning through the index means that a repeated id would silently replace the earlier
      // row's text, so ids in the table must stay unique.
      filled.simplified[row.id] = platform::Cp936(row.simplified);
      // Rows without a traditional text are left out; the look-up then finds nothing and GetMsg
      // goes on to the English text.
      if (!row.traditional.empty()) filled.traditional[row.id] = platform::Cp950(row.traditional);
      filled.english[row.id] = row.english;
    }
    return filled;
  }();
  return catalogue;
}

// An unknown id gives an empty string, which GetMsg reads as "no text". The text is returned by
// value, so a caller cannot change the shared map.
QVString Find(const TextMap& map, const QVString& id) {
  auto it = map.find(id);
  return it != map.end() ? it->second : QVString();
}

}  // namespace

// Asking for the catalogue is enough to build it; calling this early moves the conversion cost
// away from the first GetMsg, and repeated calls do nothing more.
void FillMsgPool() { (void)TheCatalogue(); }

// For example, "red01" in ltBIG5 has no traditional text and gives the English one, while "ed10"
// gives its traditional text in code page 950. The language only selects the bytes; the caller
// must display them in the matching code page.
QVString GetMsg(const QVString& id, int language) {
  const Catalogue& catalogue = TheCatalogue();
  QVString text;
  switch (language) {
    case ltAnsi:
      text = Find(catalogue.english, id);
      break;
    case ltGB:
      text = Find(catalogue.simplified, id);
      break;
    case ltBIG5:
      text = Find(catalogue.traditional, id);
      // Only this language needs a second look-up, because each row of the table has a simplified
      // and an English text.
      if (text.empty()) text = Find(catalogue.english, id);
      break;
    default:
      break;
  }
  // Covers an unknown id and an unknown language alike, since both leave the text empty: language
  // 5 returns "ed10" for "ed10".
  return text.empty() ? id : text;
}
