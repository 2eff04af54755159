/*
 * Builds the two business-mode windows control by control and leaves the decisions to logic
 * objects that work on a window through its form view. Each constructor makes the controls and
 * then the logic; the view window binds its events last, by handler name. A double click in the
 * result list goes to the logic, which calls back into OpenProperty, and that runs the property
 * window modally on the same session map and login name. Each window wraps the map with its own
 * wait, so a request disables the window that sent it.
 */
#include "manager/forms/modes/mode_frms.h"

#include <utility>

#include "forms/vcl_forms/named_component.h"
#include "manager/forms/lists/list_save_command.h"
#include "qvplatform/literal_text.h"

namespace manager {
namespace {

using platform::Cp936;

// A control of the form named and aligned in its parent (height or width by the alignment).
template <class C>
C* Aligned(vcl::TForm& form, vcl::TWinControl& parent, const char* name, vcl::TAlign align,
           int size = 0) {
  C* control = forms::NamedComponent<C>(form, name, &parent);
  control->SetAlign(align);
  // Sized once aligned: a splitter takes its own default size when it is aligned.
  if (align == vcl::TAlign::alLeft || align == vcl::TAlign::alRight) {
    control->SetWidth(size);
  } else if (align != vcl::TAlign::alClient) {
    // Top, bottom: size is the height. A client-aligned control takes the room its siblings leave,
    // so its size stays at the unused default 0.
    control->SetHeight(size);
  }
  // Compiled only for types derived from TPanel, so the same template also serves group boxes,
  // list views and splitters, whatever setters they have.
  if constexpr (std::is_base_of_v<vcl::TPanel, C>) control->SetBevelOuter(vcl::TBevelCut::bvNone);
  return control;
}

template <class C>
C* Captioned(vcl::TForm& form, vcl::TWinControl& parent, const char* name, const char8_t* text,
             int left, int top, int width, int height) {
  C* control = forms::PlacedControl<C>(form, parent, name, left, top, width, height);
  control->SetCaption(Cp936(text));
  return control;
}

// Gives a list its two columns, 200 and 150 pixels wide in the order of the arguments. Read-only
// keeps a click on a selected row from editing its text.
void Columns(vcl::TListView& list, const char8_t* first, const char8_t* second) {
  for (const auto& [caption, width] : {std::pair{first, 200}, std::pair{second, 150}}) {
    vcl::TListColumn* column = list.Columns().Add();
    column->SetCaption(Cp936(caption));
    column->SetWidth(width);
  }
  list.SetGridLines(true);
  list.SetRowSelect(true);
  list.SetReadOnly(true);
}

}  // namespace

// wait_ is declared before sessions_, which holds its address, and core_ comes last. Keep that
// order in the class: destruction runs backwards, so the logic goes first and the wait outlives
// the adapter that points to it.
TModalPropertyFrm::TModalPropertyFrm(vcl::TComponent* owner, QVSdkMainMap& sessions,
                                     const std::string& login_name, const QVProperty& mode)
    : forms::TTemplateFrm(owner), sessions_(sessions, &wait_) {
  SetName("ModalPropertyFrm");
  SetCaption(Cp936(u8"业务模式属性"));
  SetPosition(vcl::TPosition::poMainFormCenter);
  SetClientWidth(553);
  SetClientHeight(444);
  pnlTop = Aligned<vcl::TQVPanel>(*this, *this, "pnlTop", vcl::TAlign::alTop, 11);
  pnlBottom = Aligned<vcl::TQVPanel>(*this, *this, "pnlBottom", vcl::TAlign::alBottom, 35);
  pnlLeft = Aligned<vcl::TQVPanel>(*this, *this, "pnlLeft", vcl::TAlign::alLeft, 17);
  pnlRight = Aligned<vcl::TQVPanel>(*this, *this, "pnlRight", vcl::TAlign::alRight, 18);
  // Gets what the four edge panels leave of the client area: 553 - 17 - 18 = 518 wide and 444 - 11
  // - 35 = 398 high.
  pnlMain = Aligned<vcl::TQVPanel>(*this, *this, "pnlMain", vcl::TAlign::alClient);
  groupModals = Aligned<vcl::TQVGroupBox>(*this, *pnlMain, "groupModals", vcl::TAlign::alTop, 177);
  groupModals->SetCaption(Cp936(u8"业务模式基本信息"));
  // The table holds the addresses of the member pointers, so that one loop can make both labels of
  // a row and store them in the form's fields.
  const struct {
    vcl::TQVLabel** title;
    const char* title_name;
    const char8_t* caption;
    vcl::TQVLabel** value;
    const char* value_name;
  } rows[] = {{&Label1, "Label1", u8"业务类别：", &lbBUSCOD, "lbBUSCOD"},
              {&Label2, "Label2", u8"模式名称：", &lbBUSMOD, "lbBUSMOD"},
              {&Label3, "Label3", u8"缺省币种：", &lbCCYNBR, "lbCCYNBR"},
              {&Label4, "Label4", u8"单笔上限：", &lbHGHAMT, "lbHGHAMT"},
              {&Label5, "Label5", u8"单笔下限：", &lbLOWAMT, "lbLOWAMT"}};
  // Rows stand at 26, 48, 70, 92 and 114; the last ends at 132, just above the check boxes at 140.
  // A sixth row would overlap them.
  int top = 26;
  for (const auto& row : rows) {
    *row.title = Captioned<vcl::TQVLabel>(*this, *groupModals, row.title_name, row.caption, 24, top,
                                          110, 18);
    *row.value =
        forms::PlacedControl<vcl::TQVLabel>(*this, *groupModals, row.value_name, 140, top, 360, 18);
    top += 22;
  }
  ckbNOOPRLMT = Captioned<vcl::TQVCheckBox>(*this, *groupModals, "ckbNOOPRLMT", u8"没有经办限制",
                                            24, 140, 150, 22);
  ckbRCVLMT = Captioned<vcl::TQVCheckBox>(*this, *groupModals, "ckbRCVLMT", u8"开通收方限制", 180,
                                          140, 150, 22);
  ckbHaveAuthFlow = Captioned<vcl::TQVCheckBox>(*this, *groupModals, "ckbHaveAuthFlow",
                                                u8"有审批流程", 336, 140, 150, 22);
  // The boxes only display the mode's flags, so the user cannot change them.
  for (vcl::TQVCheckBox* box : {ckbNOOPRLMT, ckbRCVLMT, ckbHaveAuthFlow}) box->SetEnabled(false);
  // An empty panel used as a gap: 177 + 11 leaves 398 - 188 = 210 pixels for groupAcc.
  QVPanel1 = Aligned<vcl::TQVPanel>(*this, *pnlMain, "QVPanel1", vcl::TAlign::alTop, 11);
  groupAcc = Aligned<vcl::TQVGroupBox>(*this, *pnlMain, "groupAcc", vcl::TAlign::alClient);
  groupAcc->SetCaption(Cp936(u8"用户选择的可用帐号"));
  listAccounts = Aligned<vcl::TQVListBox>(*this, *groupAcc, "listAccounts", vcl::TAlign::alClient);
  btnOk = Captioned<vcl::TQVButton>(*this, *pnlBottom, "btnOk", u8"确定[&O]", 430, 5, 88, 26);
  // The modal result alone closes the dialog, so the button needs no click handler.
  btnOk->SetModalResult(vcl::mrOk);
  core_ = std::make_unique<ModalPropertyFormCore>(view_, sessions_, login_name, mode,
                                                  ModeNames::FromSystemParameters());
}

TModalPropertyFrm::~TModalPropertyFrm() = default;

// The constructor does not call this; it needs the core_ that the constructor makes in its last
// step.
void TModalPropertyFrm::InitForm() { core_->InitForm(); }

// Keeps the map twice: sessions_ wraps it with this form's wait for its own requests, while map_
// stays bare so that OpenProperty can pass it to a dialog that adds its own wait.
TModalViewFrm::TModalViewFrm(vcl::TComponent* owner, QVSdkMainMap& sessions,
                             const std::string& login_name)
    : forms::TTemplateFrm(owner), map_(sessions), sessions_(sessions, &wait_),
      login_name_(login_name) {
  SetName("ModalViewFrm");
  SetCaption(Cp936(u8"查看用户可经办业务模式"));
  SetPosition(vcl::TPosition::poOwnerFormCenter);
  SetClientWidth(668);
  SetClientHeight(510);
  pnlTop = Aligned<vcl::TQVPanel>(*this, *this, "pnlTop", vcl::TAlign::alTop, 57);
  QVGroupBox1 = Aligned<vcl::TQVGroupBox>(*this, *pnlTop, "QVGroupBox1", vcl::TAlign::alClient);
  QVGroupBox1->SetCaption(Cp936(u8"查询条件"));
  Label1 = Captioned<vcl::TQVLabel>(*this, *QVGroupBox1, "Label1", u8"业务代码：", 12, 26, 110, 18);
  CombTrsTypCod = forms::PlacedControl<vcl::TQVComboBox>(*this, *QVGroupBox1, "CombTrsTypCod", 126,
                                                         22, 260, 24);
  CombTrsTypCod->SetStyle(vcl::TComboBoxStyle::csDropDownList);
  btnQuery =
      Captioned<vcl::TQVButton>(*this, *QVGroupBox1, "btnQuery", u8"查询[&Q]", 400, 21, 100, 26);
  // Enter runs the mode query; the second query button is not a default one, as a form has one
  // default action.
  btnQuery->SetDefault(true);
  pnlClient = Aligned<vcl::TQVPanel>(*this, *this, "pnlClient", vcl::TAlign::alClient);
  QVGroupBox2 = Aligned<vcl::TQVGroupBox>(*this, *pnlClient, "QVGroupBox2", vcl::TAlign::alClient);
  QVGroupBox2->SetCaption(Cp936(u8"查询结果"));
  lvResult = Aligned<vcl::TQVListView>(*this, *QVGroupBox2, "lvResult", vcl::TAlign::alTop, 163);
  Columns(*lvResult, u8"业务模式名称", u8"业务模式编号");
  lvResult->SetHint(Cp936(u8"双击查看业务模式属性"));
  // The splitter resizes its top-aligned neighbour lvResult, and qvpnl1 takes up the difference.
  QVSplitter1 =
      Aligned<vcl::TQVSplitter>(*this, *QVGroupBox2, "QVSplitter1", vcl::TAlign::alTop, 3);
  qvpnl1 = Aligned<vcl::TQVPanel>(*this, *QVGroupBox2, "qvpnl1", vcl::TAlign::alClient);
  grpTrscod = Aligned<vcl::TQVGroupBox>(*this, *qvpnl1, "grpTrscod", vcl::TAlign::alTop, 60);
  grpTrscod->SetCaption(Cp936(u8"查询交易代码"));
  // A hidden control takes no room in the alignment, so lvResultTrs fills all of qvpnl1 at first
  // and gives up 60 pixels once the group is shown.
  grpTrscod->SetVisible(false);
  Label2 = Captioned<vcl::TQVLabel>(*this, *grpTrscod, "Label2", u8"账   号：", 12, 28, 110, 18);
  cbxAcc = forms::PlacedControl<vcl::TQVComboBox>(*this, *grpTrscod, "cbxAcc", 126, 24, 260, 24);
  cbxAcc->SetStyle(vcl::TComboBoxStyle::csDropDownList);
  btnTrscod =
      Captioned<vcl::TQVButton>(*this, *grpTrscod, "btnTrscod", u8"查询[&Q]", 400, 23, 100, 26);
  lvResultTrs = Aligned<vcl::TQVListView>(*this, *qvpnl1, "lvResultTrs", vcl::TAlign::alClient);
  Columns(*lvResultTrs, u8"交易名称", u8"交易代码编号");
  // The two menu items need different names, because component names must be unique within their
  // owner, the form.
  AddListSaveCommand(*this, *lvResult, "lvResultSaveItem");
  AddListSaveCommand(*this, *lvResultTrs, "lvResultTrsSaveItem");

  // The callback captures this without a lifetime check, which holds because the form owns core_
  // and so outlives it.
  core_ = std::make_unique<ModalViewFormCore>(
      view_, sessions_, login_name_, ModeNames::FromSystemParameters(),
      [this](const QVProperty& mode) { OpenProperty(mode); });
  const std::pair<const char*, void (ModalViewFormCore::*)()> handlers[] = {
      {"FormShow", &ModalViewFormCore::FormShow},
      {"btnQueryClick", &ModalViewFormCore::btnQueryClick},
      {"lvResultDblClick", &ModalViewFormCore::lvResultDblClick},
      {"btnTrscodClick", &ModalViewFormCore::btnTrscodClick},
      {"CombTrsTypCodChange", &ModalViewFormCore::CombTrsTypCodChange},
  };
  // The member pointer is copied into h, since the lambda lives on after the local table is gone.
  // core_ is dereferenced at the time of the call, not here.
  for (const auto& [name, handler] : handlers) {
    PublishMethod<void(vcl::TObject*)>(name,
                                       [this, h = handler](vcl::TObject*) { ((*core_).*h)(); });
  }
  // The form's own show handler takes the template's place: no deferred initialisation.
  BindEvent(OnShow, "FormShow");
  BindEvent(btnQuery->OnClick, "btnQueryClick");
  BindEvent(lvResult->OnDblClick, "lvResultDblClick");
  BindEvent(btnTrscod->OnClick, "btnTrscodClick");
  BindEvent(CombTrsTypCod->OnChange, "CombTrsTypCodChange");
  // Bound directly, as its three arguments do not fit the published one-argument handlers. It
  // fires for a row that loses the selection as well as for one that gains it, and the logic is
  // not told which.
  lvResult->OnSelectItem = [this](vcl::TObject*, vcl::TListItem*, bool) {
    core_->lvResultSelectItem();
  };
}

TModalViewFrm::~TModalViewFrm() = default;

// Returns only when the dialog is closed, so the double click that led here is still being handled
// meanwhile. The dialog is freed here after use; should ShowModal throw, this form still owns it
// and frees it with itself.
void TModalViewFrm::OpenProperty(const QVProperty& mode) {
  auto* property = vcl::Create<TModalPropertyFrm>(this, map_, login_name_, mode);
  property->ShowModal();
  vcl::Free(property);
}

}  // namespace manager
