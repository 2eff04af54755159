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
  auto* list = dynamic_cast<vcl::TListView*>(&control);
  if (list == nullptr) return;
  list->SetViewStyle(vcl::TViewStyle::vsReport);
  list->SetRowSelect(true);
  list->SetReadOnly(true);
  list->Columns().Add()->SetWidth(150);
  list->Columns().Add()->SetWidth(290);
}

void ReadOnlyMemo(vcl::TControl& control) {
  ReadOnly(control);
  if (auto* memo = dynamic_cast<vcl::TCustomMemo*>(&control)) {
    memo->SetScrollBars(vcl::TScrollStyle::ssVertical);
  }
}

}  // namespace

const DialogLayout& CertViewLayout() {
  using K = ControlKind;
  static const DialogLayout kLayout = {
      .form = "TCertViewFrm",
      .name = "CertViewFrm",
      .template_form = true,
      .client_width = 480,
      .client_height = 400,
      .controls =
          {
              {.kind = K::kPageControl, .name = "CertPctrl", .left = 8, .top = 8, .width = 464,
               .height = 312},
              {.kind = K::kTabSheet, .name = "NormalSht", .parent = "CertPctrl"},
              {.kind = K::kMemo, .name = "NormalMo", .parent = "NormalSht",
               .align = vcl::TAlign::alClient, .setup = ReadOnlyMemo},
              {.kind = K::kTabSheet, .name = "DetailSht", .parent = "CertPctrl"},
              {.kind = K::kListView, .name = "DetailLview", .left = 4, .top = 4, .width = 448,
               .height = 170, .parent = "DetailSht", .on_select = "DetailLviewSelectItem",
               .setup = FieldList},
              {.kind = K::kMemo, .name = "DetailMo", .left = 4, .top = 180, .width = 448,
               .height = 94, .parent = "DetailSht", .setup = ReadOnlyMemo},
              {.kind = K::kSpeedButton, .name = "RenewBtn", .left = 8, .top = 330, .width = 86,
               .height = 28, .on_click = "RenewBtnClick"},
              {.kind = K::kSpeedButton, .name = "DownloadBtn", .left = 100, .top = 330,
               .width = 86, .height = 28, .on_click = "DownloadBtnClick"},
              {.kind = K::kSpeedButton, .name = "StatusBtn", .left = 192, .top = 330, .width = 86,
               .height = 28, .on_click = "StatusBtnClick"},
              {.kind = K::kButton, .name = "btnCertMgr", .left = 284, .top = 330, .width = 94,
               .height = 28, .on_click = "btnCertMgrClick"},
              {.kind = K::kBitBtn, .name = "OkBtn", .left = 386, .top = 330, .width = 86,
               .height = 28, .modal_result = vcl::mrOk, .default_button = true},
          },
      .first_focus = "OkBtn",
  };
  return kLayout;
}

}  // namespace base_forms
