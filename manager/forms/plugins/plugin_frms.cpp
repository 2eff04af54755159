/*
 * Lays out the plug-in download and plug-in manager windows and connects them to their logic. Both
 * share one way of making the list and the buttons, and both create the logic before their events
 * are bound, because the handlers dereference it unchecked. The creation event runs the base's
 * work first and then lets the logic start; from then on clicks and selection changes go straight
 * to it. The download window reaches the bank through a session adapter with a wait, while the
 * manager works from the services it is given.
 */
#include "manager/forms/plugins/plugin_frms.h"

#include <utility>

#include "forms/vcl_forms/named_component.h"
#include "manager/forms/lists/list_save_command.h"
#include "qvplatform/literal_text.h"

namespace manager {
namespace {

using platform::Cp936;

// One list column; the order in the initializer list is the order on screen, from left to right.
struct Column {
  const char8_t* caption;
  int width;
};

// The plug-in list of both forms: grid lines, whole rows selected (the list view shows its
// selection also without the focus).
vcl::TQVListView* PluginList(vcl::TForm& form, int width, int height,
                             std::initializer_list<Column> columns) {
  // The name is fixed, so a form can have one such list: a second would clash with it under the
  // same owner.
  auto* list = forms::PlacedControl<vcl::TQVListView>(form, form, "lvPlugin", 8, 8, width, height);
  for (const Column& column : columns) {
    vcl::TListColumn* added = list->Columns().Add();
    added->SetCaption(Cp936(column.caption));
    added->SetWidth(column.width);
  }
  list->SetGridLines(true);
  list->SetRowSelect(true);
  list->SetReadOnly(true);
  AddListSaveCommand(form, *list, "lvPluginSaveItem");
  return list;
}

vcl::TQVButton* Button(vcl::TForm& form, const char* name, const char8_t* caption, int left,
                       int top, int width) {
  auto* button = forms::PlacedControl<vcl::TQVButton>(form, form, name, left, top, width, 24);
  button->SetCaption(Cp936(caption));
  // Buttons start disabled, as no row is selected yet; enabling them is left to the logic.
  button->SetEnabled(false);
  return button;
}

}  // namespace

// sessions_ keeps the address of wait_, which the class declares first and therefore destroys
// later.
TPluginDownloadFrm::TPluginDownloadFrm(vcl::TComponent* owner, QVSdkMainMap& sessions,
                                       SessionFiles& files, const std::string& login_name)
    : forms::TTemplateFrm(owner), sessions_(sessions, &wait_) {
  SetName("PluginDownloadFrm");
  SetCaption(Cp936(u8"插件下载"));
  SetPosition(vcl::TPosition::poOwnerFormCenter);
  SetClientWidth(879);
  SetClientHeight(515);
  // The columns add up to 1180 pixels in a list 863 wide, so the date columns are reached by
  // scrolling sideways.
  lvPlugin = PluginList(*this, 863, 433,
                        {{u8"插件ID", 160},
                         {u8"插件版本", 100},
                         {u8"插件文件名", 160},
                         {u8"插件描述", 280},
                         {u8"插件状态", 80},
                         {u8"生效日期", 200},
                         {u8"失效日期", 200}});
  btnDown = Button(*this, "btnDown", u8"下载", 347, 455, 166);

  core_ = std::make_unique<PluginDownloadFormCore>(view_, sessions_, files, login_name);
  // The handler names are published before BindFormEvents and BindEvent, which connect events by
  // those names.
  PublishMethod<void(vcl::TObject*)>("FormCreate", [this](vcl::TObject* s) { FormCreate(s); });
  PublishMethod<void(vcl::TObject*)>("btnDownClick",
                                     [this](vcl::TObject*) { core_->btnDownClick(); });
  BindFormEvents();
  BindEvent(btnDown->OnClick, "btnDownClick");
  lvPlugin->OnSelectItem = [this](vcl::TObject*, vcl::TListItem*, bool) {
    core_->lvPluginSelectItem();
  };
}

TPluginDownloadFrm::~TPluginDownloadFrm() = default;

// The base comes first so that the translated texts are in place before the logic touches the
// controls.
void TPluginDownloadFrm::FormCreate(vcl::TObject* sender) {
  TBaseTemplateFrm::FormCreate(sender);
  core_->FormCreate();
}

TPluginManagerFrm::TPluginManagerFrm(vcl::TComponent* owner, PluginManagerServices services)
    : forms::TTemplateFrm(owner) {
  SetName("PluginManagerFrm");
  SetCaption(Cp936(u8"插件管理"));
  SetPosition(vcl::TPosition::poOwnerFormCenter);
  SetClientWidth(756);
  SetClientHeight(384);
  // The widths add up to 720 and fit the 740 of the list without sideways scrolling. The narrow
  // first column holds the mark that the label below the list explains.
  lvPlugin = PluginList(*this, 740, 321,
                        {{u8"*", 20},
                         {u8"插件ID", 160},
                         {u8"插件版本", 100},
                         {u8"插件文件名", 160},
                         {u8"插件描述", 280}});
  // Wider and taller than the design's 240 x 12, so that the English text is not cut; the buttons
  // take the 80 pixels a button needs where the design gives 68, and keep its right edge.
  QVLabel1 = forms::PlacedControl<vcl::TQVLabel>(*this, *this, "QVLabel1", 24, 339, 550, 18);
  QVLabel1->SetCaption(Cp936(u8"* 标识当前安装的插件，只能安装一个插件。"));
  QVLabel1->Font().SetName(Cp936(u8"宋体"));
  QVLabel1->Font().SetCharset(vcl::kGb2312Charset);
  // A negative height sets the character height itself, 12 pixels, without the internal leading a
  // positive one would include.
  QVLabel1->Font().SetHeight(-12);
  QVLabel1->Font().SetColor(vcl::clRed);
  // The buttons span 583 to 663 and 668 to 748; 748 is also the list's right edge (8 + 740), and
  // the label ends at 574, clear of them.
  btnInstall = Button(*this, "btnInstall", u8"安装", 583, 335, 80);
  btnUninstall = Button(*this, "btnUninstall", u8"卸载", 668, 335, 80);

  // The services are moved into the logic, so the parameter must not be used after this line.
  core_ = std::make_unique<PluginManagerFormCore>(view_, std::move(services));
  PublishMethod<void(vcl::TObject*)>("FormCreate", [this](vcl::TObject* s) { FormCreate(s); });
  const std::pair<const char*, void (PluginManagerFormCore::*)()> handlers[] = {
      {"btnInstallClick", &PluginManagerFormCore::btnInstallClick},
      {"btnUninstallClick", &PluginManagerFormCore::btnUninstallClick},
  };
  for (const auto& [name, handler] : handlers) {
    PublishMethod<void(vcl::TObject*)>(name,
                                       [this, h = handler](vcl::TObject*) { ((*core_).*h)(); });
  }
  BindFormEvents();
  BindEvent(btnInstall->OnClick, "btnInstallClick");
  BindEvent(btnUninstall->OnClick, "btnUninstallClick");
  // Selecting and deselecting both arrive here, and the logic gets neither the row nor the
  // direction.
  lvPlugin->OnSelectItem = [this](vcl::TObject*, vcl::TListItem*, bool) {
    core_->lvPluginSelectItem();
  };
}

TPluginManagerFrm::~TPluginManagerFrm() = default;

// Needs core_, so the event must not fire before the constructor has finished.
void TPluginManagerFrm::FormCreate(vcl::TObject* sender) {
  TBaseTemplateFrm::FormCreate(sender);
  core_->FormCreate();
}

}  // namespace manager
