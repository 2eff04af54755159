/*
 * Drives a form that finds a user's modes, accounts and transaction types, and a second form that
 * shows the properties of one mode. In the first, FormShow loads the authorised modes once and
 * btnQueryClick filters them by the chosen code without a new request. For an agency code the
 * selection then leads to ListAccount, whose account numbers btnTrscodClick uses. The selected row
 * is read back from the view, so rows must be set there before a handler that depends on them
 * runs. The second form fills itself in a single pass through InitForm.
 */
#include "manager/tools/modes/mode_forms.h"

#include <map>
#include <utility>

#include "framework/common/common_helpers.h"
#include "framework/config/qv_ini_plus.h"
#include "framework/system/account_display_text.h"
#include "framework/system/t_sys_property.h"
#include "framework/text/amount_text.h"
#include "manager/core/options/message_text.h"

namespace manager {
namespace {

constexpr char kCodes[] = "CombTrsTypCod";
constexpr char kModes[] = "lvResult";
constexpr char kTransactions[] = "lvResultTrs";
constexpr char kAccounts[] = "cbxAcc";
constexpr char kAgencyGroup[] = "grpTrscod";

// The text without blanks and control characters at either end.
std::string Trimmed(const std::string& text) {
  // For " N03020 " first stops at 1 and last at 7, which leaves six characters; a text of blanks
  // alone ends with both equal and gives an empty string. The casts keep bytes from 0x80 up, as in
  // Chinese text, from comparing as negative and being cut off where char is signed.
  size_t first = 0;
  size_t last = text.size();
  while (first < last && static_cast<unsigned char>(text[first]) <= ' ') ++first;
  while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ') --last;
  return text.substr(first, last - first);
}

// The subscript works on a copy, so the caller's record stays unchanged even when the field is
// absent.
std::string Field(const QVProperty& record, const char* name) {
  QVProperty copy = record;
  return copy[name];
}

void ShowError(const QVString& error) { ShowErrorMessage(error, ""); }

}  // namespace

// The table pointer is tested at each call, not when the functions are made. Without the tables a
// business name is empty, while a currency falls back to its code.
ModeNames ModeNames::FromSystemParameters() {
  ModeNames names;
  names.business = [](const std::string& code) {
    return g_SysProperty != nullptr ? g_SysProperty->GetC_BusCod(code) : std::string();
  };
  names.currency = [](const std::string& code) {
    return g_SysProperty != nullptr ? g_SysProperty->GetC_CcyNbr(code) : code;
  };
  names.account = [](const std::string& branch, const std::string& account,
                     const std::string& currency) {
    return BuildAccountDisplayText(branch, account, currency, "", ", ");
  };
  return names;
}

ModalViewFormCore::ModalViewFormCore(forms::FormView& view, FormSessions& sessions,
                                     std::string login_name, ModeNames names,
                                     OpenProperty open_property)
    : view_(view),
      sessions_(sessions),
      login_name_(std::move(login_name)),
      names_(std::move(names)),
      open_property_(std::move(open_property)) {}

// An empty id clears the status line without looking up a message.
void ModalViewFormCore::Status(const char* id) {
  view_.ShowStatus(*id == '\0' ? std::string() : MessageText(id, true));
}

// Judges the code of the last query, which can differ from what the combo box shows now.
bool ModalViewFormCore::IsAgency() const { return bus_cod_ == "N03020" || bus_cod_ == "N03030"; }

void ModalViewFormCore::FormShow() {
  view_.SetVisible(kAgencyGroup, false);
  if (!sessions_.AuthorisedModes(login_name_, modes_)) {
    view_.SetItems(kCodes, {});
    for (const char* control : {"btnQuery", "btnTrscod"}) view_.SetEnabled(control, false);
    ShowErrorMessage("SDKM013", "");
    return;
  }
  // The map sorts the codes and keeps each once; the count test also limits the name lookup to one
  // per code, however many modes share it.
  std::map<std::string, std::string> codes;
  for (const QVProperty& mode : modes_) {
    const std::string code = Field(mode, "BUSCOD");
    if (codes.count(code) == 0) codes[code] = names_.business(code);
  }
  std::vector<std::string> items;
  for (const auto& [code, name] : codes) items.push_back(code + "=" + name);
  view_.SetItems(kCodes, items);
  view_.SetItemIndex(kCodes, -1);
}

void ModalViewFormCore::btnQueryClick() {
  const std::string text = Trimmed(view_.Text(kCodes));
  if (text.empty()) {
    ShowErrorMessage("SDKM073", "");
    return;
  }
  // "N03020=Name" has its '=' at 6 and yields "N03020". Without '=' find returns npos and the
  // whole text is the code, so a code typed alone works too.
  bus_cod_ = text.substr(0, text.find('='));
  view_.SetRows(kModes, {});
  view_.SetRows(kTransactions, {});
  Status("SDKM074");
  std::vector<forms::ListViewRow> rows;
  for (const QVProperty& mode : modes_) {
    // The same code can have several records with different OPRSTP values; only the "BUSOPR" ones
    // become rows.
    if (Field(mode, "BUSCOD") == bus_cod_ && Field(mode, "OPRSTP") == "BUSOPR") {
      rows.push_back({Field(mode, "MODALS"), {Field(mode, "BUSMOD")}, false});
    }
  }
  view_.SetRows(kModes, rows);
  Status("SDKM106");
  // The agency group needs a row to work on, so it stays hidden when the filter found none.
  const bool agency = IsAgency() && !rows.empty();
  view_.SetVisible(kAgencyGroup, agency);
  if (!agency) return;
  // The rows are set a second time because lvResultSelectItem looks for the selection in the view,
  // not in this vector.
  rows.front().selected = true;
  view_.SetRows(kModes, rows);
  lvResultSelectItem();
}

void ModalViewFormCore::lvResultSelectItem() {
  // Only the first selected row counts. For other than agency codes nothing is requested and the
  // accounts stay as they are.
  for (const forms::ListViewRow& row : view_.Rows(kModes)) {
    if (!row.selected) continue;
    if (!IsAgency()) return;
    QVProperty mode;
    mode["BUSCOD"] = bus_cod_;
    // The row carries BUSMOD as its first sub-item, the place where btnQueryClick put it.
    mode["BUSMOD"] = row.sub_items.empty() ? std::string() : row.sub_items.front();
    ListAccount(mode);
    return;
  }
}

// The accounts, their numbers and the transactions are emptied before the request, so that after a
// failure no account of another mode can be queried.
void ModalViewFormCore::ListAccount(const QVProperty& mode) {
  view_.SetItems(kAccounts, {});
  account_numbers_.clear();
  view_.SetRows(kTransactions, {});
  QVIniPlus request;
  request.PutProperty("SDKACLSTX", mode, 0);
  Status("SDKM074");
  QVIniPlus reply;
  QVString error;
  if (sessions_.Send(login_name_, "ListAccount", request, reply, error) != 1) {
    ShowError(error);
  } else if (!reply.IsSectionExist("NTQACLSTZ")) {
    ShowErrorMessage("SDKM209", "");
  } else {
    std::vector<std::string> items;
    for (const QVProperty& account : reply.GetVecProperty("NTQACLSTZ")) {
      // Both lists grow by one in the same pass: item i of the combo box belongs to
      // account_numbers_[i]. Skipping a record in one of them alone would send the wrong account.
      items.push_back(names_.account(Field(account, "BBKNBR"), Field(account, "ACCNBR"),
                                     Field(account, "CCYNBR")));
      account_numbers_.push_back(Field(account, "ACCNBR"));
    }
    view_.SetItems(kAccounts, items);
    if (!items.empty()) view_.SetItemIndex(kAccounts, 0);
  }
  Status("SDKM106");
}

void ModalViewFormCore::btnTrscodClick() {
  view_.SetRows(kTransactions, {});
  const int index = view_.ItemIndex(kAccounts);
  // The first reason that applies is shown: no query made yet, then a code without agency, then no
  // usable account.
  const char* refusal = nullptr;
  if (bus_cod_.empty()) {
    refusal = "SDKM073";
  } else if (!IsAgency()) {
    refusal = "SDKM207";
  } else if (account_numbers_.empty() || Trimmed(view_.Text(kAccounts)).empty() || index < 0 ||
             static_cast<size_t>(index) >= account_numbers_.size()) {
    refusal = "SDKM208";
  }
  if (refusal != nullptr) {
    ShowErrorMessage(refusal, "");
    return;
  }
  Status("SDKM074");
  QVIniPlus request;
  request.PutField("NTAGTLS2X", "BUSCOD", bus_cod_, 0);
  request.PutField("NTAGTLS2X", "ACCNBR", account_numbers_[static_cast<size_t>(index)], 0);
  QVIniPlus reply;
  QVString error;
  if (sessions_.Send(login_name_, "NTAGTLS2", request, reply, error) != 1) {
    ShowError(error);
    Status("");
    return;
  }
  std::vector<forms::ListViewRow> rows;
  for (const QVProperty& type : reply.GetVecProperty("NTAGTLS2Z")) {
    rows.push_back({Field(type, "C_TRSTYP"), {Field(type, "TRSTYP")}, false});
  }
  view_.SetRows(kTransactions, rows);
  Status("SDKM106");
}

void ModalViewFormCore::lvResultDblClick() {
  const forms::ListViewRow* chosen = nullptr;
  int selected = 0;
  // Kept in a local vector because chosen points into it until the end of the method.
  const std::vector<forms::ListViewRow> rows = view_.Rows(kModes);
  for (const forms::ListViewRow& row : rows) {
    if (row.selected) {
      chosen = &row;
      ++selected;
    }
  }
  // With no row or more than one selected there is no single mode to open, and nothing happens; an
  // empty callback is passed over as well.
  if (selected != 1 || !open_property_) return;
  QVProperty mode;
  mode["BUSCOD"] = bus_cod_;
  mode["MODALS"] = chosen->caption;
  mode["BUSMOD"] = chosen->sub_items.empty() ? std::string() : chosen->sub_items.front();
  open_property_(mode);
}

// Removes the results of the earlier code from sight. bus_cod_ keeps that code until the next
// query.
void ModalViewFormCore::CombTrsTypCodChange() {
  view_.SetVisible(kAgencyGroup, false);
  view_.SetRows(kModes, {});
  view_.SetRows(kTransactions, {});
}

ModalPropertyFormCore::ModalPropertyFormCore(forms::FormView& view, FormSessions& sessions,
                                             std::string login_name, QVProperty mode,
                                             ModeNames names)
    : view_(view),
      sessions_(sessions),
      login_name_(std::move(login_name)),
      mode_(std::move(mode)),
      names_(std::move(names)) {}

// A record whose type equals account_type is shown through the account name function with its
// branch and currency; any other shows its bare value. Both are followed by ", " and FCTNAM.
void ModalPropertyFormCore::ListEntries(const QVPropertyVector& records, const char* type_field,
                                        const char* value_field, const char* account_type,
                                        bool cut_prefix) {
  std::vector<std::string> lines;
  for (const QVProperty& record : records) {
    const std::string value = Field(record, value_field);
    const std::string name = Field(record, "FCTNAM");
    if (Field(record, type_field) == account_type) {
      lines.push_back(names_.account(Field(record, "BBKNBR"), value, Field(record, "CCYNBR")) +
                      ", " + name);
    } else {
      lines.push_back(value + ", " + name);
    }
  }
  view_.SetItems("listAccounts", lines);
  // Without records there is no first entry to read, and limit_type_ keeps its value.
  if (records.empty()) return;
  const std::string type = Field(records.front(), type_field);
  // Cutting three characters turns "OPLACC" into "ACC", so types from both sources can be compared
  // with the same words in InitForm. A type of three characters or fewer becomes empty.
  limit_type_ = cut_prefix ? (type.size() > 3 ? type.substr(3) : std::string()) : type;
}

void ModalPropertyFormCore::InitForm() {
  view_.ShowStatus(MessageText("SDKM074", true));
  QVIniPlus request;
  request.PutField("NTMODINQX", "BUSCOD", Field(mode_, "BUSCOD"), 0);
  request.PutField("NTMODINQX", "BUSMOD", Field(mode_, "BUSMOD"), 0);
  QVIniPlus reply;
  QVString error;
  if (sessions_.Send(login_name_, "NTMODRTV", request, reply, error) != 1) {
    ShowErrorMessage(error, "");
  } else {
    // One "BUSAUT" step is enough to check the box; without one the box is left as it is, not
    // unchecked.
    for (const QVProperty& step : reply.GetVecProperty("NTOPRLNKY")) {
      if (Field(step, "OPRSTP") == "BUSAUT") {
        view_.SetChecked("ckbHaveAuthFlow", true);
        break;
      }
    }
    if (reply.IsSectionExist("NTMODINFY")) {
      const QVProperty info = reply.GetProperty("NTMODINFY", 0);
      view_.SetText("lbBUSCOD", names_.business(Field(info, "BUSCOD")));
      view_.SetText("lbBUSMOD", Field(mode_, "MODALS"));
      view_.SetText("lbCCYNBR", names_.currency(Field(info, "CCYNBR")));
      view_.SetText("lbHGHAMT", CurrencyToStrF(Field(info, "HGHAMT")));
      view_.SetText("lbLOWAMT", CurrencyToStrF(Field(info, "LOWAMT")));
      // Anything but "Y", an empty field included, counts as no limit. With a limit the entries
      // are already in this reply; without one the accounts take a second request.
      const bool noLimit = Field(info, "OPRLMT") != "Y";
      view_.SetChecked("ckbNOOPRLMT", noLimit);
      view_.SetChecked("ckbRCVLMT", Field(info, "RCVLMT") == "Y");
      if (!noLimit) {
        ListEntries(reply.GetVecProperty("NTOPRLMTY"), "LMTTYP", "LMTVAL", "OPLACC", true);
      } else {
        QVIniPlus accounts;
        QVIniPlus answer;
        accounts.PutField("NTRTVBFTX", "BUSCOD", Field(info, "BUSCOD"), 0);
        if (sessions_.Send(login_name_, "NTBMDACC", accounts, answer, error) != 1) {
          ShowErrorMessage(error, "");
        } else {
          ListEntries(answer.GetVecProperty("NTRTVBFTZ"), "FCTTYP", "FCTVAL", "ACC", false);
        }
      }
      // Another type, such as "ACC", leaves the caption of the group unchanged.
      if (limit_type_ == "CLT") view_.SetText("groupAcc", MessageText("SDKM107", true));
      if (limit_type_ == "CUS") view_.SetText("groupAcc", MessageText("SDKM108", true));
    }
  }
  view_.ShowStatus(MessageText("SDKM106", true));
}

}  // namespace manager
