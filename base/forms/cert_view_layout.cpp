// The certificate view: a page control with the general text and the details (the eight fields
// in a list, the selected field's lines below it), and the key buttons: renewal, download,
// status query, the key PIN change and OK.
#include "base/forms/dialog_layout.h"
#include "base/forms/layout_controls.h"
#include "vcl/edits.h"
#include "vcl/list_view.h"

namespace base_forms {
namespace {

// The list of the eight fields: a caption and its value, a row selected whole.
void FieldList(vcl::TControl& control) {
  // The setup hook receives a plain TControl, so the list is recovered by a cast; any other
  // control is left as it is.
  auto* list = dynamic_cast<vcl::TListView*>(&control);
  if (list == nullptr) return;
  // Columns show only in the report style; the first holds the item's caption, the second its
  // first subitem.
  list->SetViewStyle(vcl::TViewStyle::vsReport);
  list->SetRowSelect(true);
  list->SetReadOnly(true);
  // 150 + 290 = 440 stays inside the list's width of 448, so both columns fit without scrolling
  // sideways.
  list->Columns().Add()->SetWidth(150);
  list->Columns().Add()->SetWidth(290);
}

void ReadOnlyMemo(vcl::TControl& control) {
  ReadOnly(control);
  // The scroll bar needs the memo type, while ReadOnly takes the plain control.
  if (auto* memo = dynamic_cast<vcl::TCustomMemo*>(&control)) {
    memo->SetScrollBars(vcl::TScrollStyle::ssVertical);
  }
}

}  // namespace

// Returns one shared table, built at the first call. C++ makes that initialization thread-safe,
// which matters because several threads may show dialogs at once.
const DialogLayout& CertViewLayout() {
  using K = ControlKind;
  // Order matters: PlaceControls makes the controls from top to bottom and finds a parent by name,
  // so CertPctrl must precede its sheets and each sheet its contents. NormalMo gives no size
  // because alClient fills the sheet. The button row ends level with the page control: 386 + 86 =
  // 472 = 8 + 464. OkBtn closes the dialog through its modal_result and names no handler, while
  // the other four buttons name only a handler, a plain string the compiler cannot check against
  // the logic.
  static const DialogLayout kLayout = {
      .form = "TCertViewFrm",
      .name = "CertViewFrm",
      .caption = u8"证书信息",
      .template_form = true,
      .client_width = 480,
      .client_height = 400,
      .controls =
          {
              Placed(K::kPageControl, "CertPctrl", 8, 8, 464, 312),
              {.kind = K::kTabSheet,
               .name = "NormalSht",
               .caption = u8"常规",
               .parent = "CertPctrl"},
              {.kind = K::kMemo,
               .name = "NormalMo",
               .parent = "NormalSht",
               .align = vcl::TAlign::alClient,
               .setup = ReadOnlyMemo},
              {.kind = K::kTabSheet,
               .name = "DetailSht",
               .caption = u8"详细信息",
               .parent = "CertPctrl"},
              {.kind = K::kListView,
               .name = "DetailLview",
               .left = 4,
               .top = 4,
               .width = 448,
               .height = 170,
               .parent = "DetailSht",
               .on_select = "DetailLviewSelectItem",
               .setup = FieldList},
              {.kind = K::kMemo,
               .name = "DetailMo",
               .left = 4,
               .top = 180,
               .width = 448,
               .height = 94,
               .parent = "DetailSht",
               .setup = ReadOnlyMemo},
              {.kind = K::kSpeedButton,
               .name = "RenewBtn",
               .caption = u8"证书更新",
               .left = 8,
               .top = 330,
               .width = 86,
               .height = 28,
               .on_click = "RenewBtnClick"},
              {.kind = K::kSpeedButton,
               .name = "DownloadBtn",
               .caption = u8"证书下载",
               .left = 100,
               .top = 330,
               .width = 86,
               .height = 28,
               .on_click = "DownloadBtnClick"},
              {.kind = K::kSpeedButton,
               .name = "StatusBtn",
               .caption = u8"证书状态",
               .left = 192,
               .top = 330,
               .width = 86,
               .height = 28,
               .on_click = "StatusBtnClick"},
              {.kind = K::kButton,
               .name = "btnCertMgr",
               .caption = u8"修改密码",
               .left = 284,
               .top = 330,
               .width = 94,
               .height = 28,
               .on_click = "btnCertMgrClick"},
              {.kind = K::kBitBtn,
               .name = "OkBtn",
               .caption = u8"确定",
               .left = 386,
               .top = 330,
               .width = 86,
               .height = 28,
               .modal_result = vcl::mrOk,
               .default_button = true},
          },
      .first_focus = "OkBtn",
  };
  return kLayout;
}

}  // namespace base_forms
