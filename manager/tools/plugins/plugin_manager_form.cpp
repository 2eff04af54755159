/*
 * Fills a list with the plug-in libraries of one folder and moves the process between having no
 * plug-in and having one of them. The rows in the view are the working state: FormCreate builds
 * them from the files' version data, and the other handlers read them back and know the installed
 * row by its mark alone. The slot tells whether a plug-in is loaded; the options carry the name
 * and are believed for marking only while the slot is filled. Install and uninstall change the
 * slot first, then the rows, then the options.
 */
#include "manager/tools/plugins/plugin_manager_form.h"

#include <utility>
#include <vector>

#include "framework/common/common_helpers.h"
#include "framework/files/module_version.h"
#include "framework/system/manager_helpers.h"
#include "framework/types/t_exception.h"
#include "manager/core/options/manager_options.h"
#include "manager/core/plugins/plugin_files.h"
#include "qvplatform/ascii.h"

namespace manager {
namespace {

constexpr char kList[] = "lvPlugin";
constexpr char kInstall[] = "btnInstall";
constexpr char kUninstall[] = "btnUninstall";
constexpr char kMark[] = "*";

// "lib*.so", letter case ignored as the folder's names are.
bool IsLibraryName(const std::string& name) {
  const std::string lower = platform::AsciiLower(name);
  // More than six characters means something stands between the two ends: "lib.so" has six and is
  // left out, "liba.so" has seven and passes.
  return lower.size() > 6 && lower.rfind("lib", 0) == 0 &&
         lower.compare(lower.size() - 3, 3, ".so") == 0;
}

// The pointer leads into the caller's vector, so it is good only while that vector lives
// unchanged. With several rows selected the first one counts.
forms::ListViewRow* SelectedRow(std::vector<forms::ListViewRow>& rows) {
  for (forms::ListViewRow& row : rows) {
    if (row.selected) return &row;
  }
  return nullptr;
}

}  // namespace

PluginManagerFormCore::PluginManagerFormCore(forms::FormView& view, PluginManagerServices services)
    : view_(view), services_(std::move(services)) {
  if (services_.fs == nullptr) services_.fs = &platform::DefaultFileSystem();
}

void PluginManagerFormCore::FormCreate() {
  std::string installed;
  bool marking = false;
  // Options that still say "TRUE" mark nothing while the slot is empty.
  if (services_.plugins->Get() != nullptr &&
      std::string(GetOption(kOptPluginIntalled, false, "")) == "TRUE") {
    installed = GetOption(kOptPlugInFile, false, "");
    marking = true;
  }
  PluginPath = PluginFolderPath();
  std::vector<platform::FolderEntry> entries;
  std::vector<forms::ListViewRow> rows;
  if (!PluginPath.empty() && services_.fs->ListFolder(PluginPath, &entries).ok()) {
    for (const platform::FolderEntry& entry : entries) {
      if (entry.is_folder || !IsLibraryName(entry.name)) continue;
      CModuleVersion version(*services_.fs);
      // The folder may hold anything: only regular files, and of them only the headers and the
      // version section are read.
      if (!version.LoadBounded((PluginPath + entry.name).c_str())) continue;
      const std::string original = version.GetValue("OriginalFilename");
      if (!IsPluginFileName(original)) {
        ShowErrorMessage("SDKM243  ;" + original, "");
        continue;
      }
      // The order of the sub-items matters: install takes the name to load from index 2. The mark
      // compares that same name, not the folder entry's, because it is what install stores in
      // PlugInFile.
      rows.push_back({marking && original == installed ? kMark : "",
                      {version.GetValue("ProductName"), version.GetValue("FileVersion"), original,
                       version.GetValue("FileDescription")},
                      false});
    }
  }
  view_.SetRows(kList, rows);
  view_.SetEnabled(kInstall, false);
  view_.SetEnabled(kUninstall, false);
}

void PluginManagerFormCore::lvPluginSelectItem() {
  std::vector<forms::ListViewRow> rows = view_.Rows(kList);
  const forms::ListViewRow* row = SelectedRow(rows);
  if (row == nullptr) return;
  const bool installed = row->caption == kMark;
  view_.SetEnabled(kInstall, !installed);
  view_.SetEnabled(kUninstall, installed);
}

// The rows read here are a local copy, so the new caption shows only once SetRows has put them
// back.
void PluginManagerFormCore::MarkSelected(bool installed) {
  std::vector<forms::ListViewRow> rows = view_.Rows(kList);
  if (forms::ListViewRow* row = SelectedRow(rows)) row->caption = installed ? kMark : "";
  view_.SetRows(kList, rows);
  view_.SetEnabled(kInstall, !installed);
  view_.SetEnabled(kUninstall, installed);
}

void PluginManagerFormCore::btnInstallClick() {
  if (services_.plugins->Get() != nullptr) {
    ShowErrorMessage("SDKM174", "");
    return;
  }
  // Without an active_users function this check is skipped.
  if (services_.active_users && services_.active_users() > 0) {
    ShowErrorMessage("SDKM175", "");
    return;
  }
  std::vector<forms::ListViewRow> rows = view_.Rows(kList);
  const forms::ListViewRow* row = SelectedRow(rows);
  if (row == nullptr) {
    ShowInfoMessage("SDKM176", "");
    return;
  }
  const std::string name = row->sub_items.size() > 2 ? row->sub_items[2] : std::string();
  std::shared_ptr<ConversionPlugin> plugin;
  // Loading comes before any change, so a TException leaves the slot, the rows and the options as
  // they were.
  try {
    plugin = services_.load(name);
  } catch (const TException& e) {
    ShowErrorMessage(e.GetMessage(), "");
    return;
  }
  services_.plugins->Set(std::move(plugin));
  MarkSelected(true);
  SetOption(kOptPlugInFile, name);
  SetOption(kOptPluginIntalled, "TRUE");
  ShowInfoMessage("SDKM177", "");
}

void PluginManagerFormCore::btnUninstallClick() {
  std::vector<forms::ListViewRow> rows = view_.Rows(kList);
  const forms::ListViewRow* row = SelectedRow(rows);
  // The selected row must carry the mark and the slot must be filled; otherwise the click does
  // nothing and shows no message.
  if (row == nullptr || row->caption != kMark || services_.plugins->Get() == nullptr) return;
  // Requests inside the plug-in keep it (and its library) until they are done.
  services_.plugins->Set(nullptr);
  MarkSelected(false);
  SetOption(kOptPlugInFile, "");
  SetOption(kOptPluginIntalled, "FALSE");
  ShowInfoMessage("SDKM178", "");
}

}  // namespace manager
