/*
 * Lists the plug-ins offered to a logged-in user and downloads the selected one into the plug-in
 * folder. FormCreate must run first: it looks for the session and fills the rows from which
 * btnDownClick later takes id, version and file name. A download passes the name checks, the
 * question about overwriting, the transfer and Store in that order, and each step can end it. Only
 * a file that has been written gets its digest recorded and is reported back.
 */
#include "manager/tools/plugins/plugin_download_form.h"

#include <utility>
#include <vector>

#include "framework/common/common_helpers.h"
#include "framework/config/qv_ini_plus.h"
#include "framework/system/manager_helpers.h"
#include "framework/types/t_exception.h"
#include "manager/core/options/message_text.h"
#include "manager/core/plugins/plugin_files.h"
#include "qvplatform/literal_text.h"

namespace manager {
namespace {

constexpr char kList[] = "lvPlugin";
constexpr char kDown[] = "btnDown";

std::string Field(const QVProperty& record, const char* name) {
  QVProperty copy = record;
  return copy[name];
}

// The result points into the given vector, which must outlive it; null means that no row is
// selected.
const forms::ListViewRow* SelectedRow(const std::vector<forms::ListViewRow>& rows) {
  for (const forms::ListViewRow& row : rows) {
    if (row.selected) return &row;
  }
  return nullptr;
}

// A row with too few sub-items gives an empty string instead of a read past the end.
std::string SubItem(const forms::ListViewRow& row, size_t index) {
  return index < row.sub_items.size() ? row.sub_items[index] : std::string();
}

}  // namespace

PluginDownloadFormCore::PluginDownloadFormCore(forms::FormView& view, FormSessions& sessions,
                                               SessionFiles& files, std::string login_name,
                                               platform::FileSystem& fs)
    : view_(view),
      sessions_(sessions),
      files_(files),
      login_name_(std::move(login_name)),
      fs_(fs) {}

void PluginDownloadFormCore::FormCreate() {
  view_.SetRows(kList, {});
  view_.SetEnabled(kDown, false);
  if (!files_.HasSession(login_name_)) {
    ShowErrorMessage("SDKM013", "");
    return;
  }
  // Set once the session is found, before the query, so a failed query leaves the form usable but
  // with an empty list.
  usable_ = true;
  QVIniPlus request;
  request.PutField("DCPLGQRYX", "NTBNBR", "", 0);
  QVIniPlus reply;
  QVString error;
  if (sessions_.Send(login_name_, "DCPLGQRY", request, reply, error) != 1) {
    ShowErrorMessage(error, "");
    return;
  }
  // The status words are the system's own, in the code page of its Chinese texts.
  const std::string valid = platform::Cp936(u8"有效");
  const std::string invalid = platform::Cp936(u8"失效");
  std::vector<forms::ListViewRow> rows;
  for (const QVProperty& plugin : reply.GetVecProperty("DCPLGQRYZ")) {
    // btnDownClick reads these sub-items by position, 0 for the version and 1 for the file name,
    // so a change of order here must be made there too. Any STATUS but "A", even an empty one,
    // shows as invalid.
    rows.push_back({Field(plugin, "PLUGID"),
                    {Field(plugin, "PLUGVR"), Field(plugin, "PLUGNM"), Field(plugin, "PLUGDS"),
                     Field(plugin, "STATUS") == "A" ? valid : invalid, Field(plugin, "VADTIM"),
                     Field(plugin, "VODTIM")},
                    false});
  }
  view_.SetRows(kList, rows);
}

void PluginDownloadFormCore::lvPluginSelectItem() {
  // Both conditions are needed: without a session the button stays off even if a row is selected.
  view_.SetEnabled(kDown, usable_ && SelectedRow(view_.Rows(kList)) != nullptr);
}

void PluginDownloadFormCore::btnDownClick() {
  const std::vector<forms::ListViewRow> rows = view_.Rows(kList);
  const forms::ListViewRow* row = SelectedRow(rows);
  if (!usable_ || row == nullptr) {
    ShowInfoMessage("SDKM170", "");
    return;
  }
  const std::string id = row->caption;
  const std::string version = SubItem(*row, 0);
  const std::string name = SubItem(*row, 1);
  // The name comes from the server's list and becomes part of the local path and of the requested
  // one, so it is checked before either is built.
  if (!IsPluginFileName(name)) {
    ShowErrorMessage("SDKM243  ;" + name, "");
    return;
  }
  // The two checks refuse a name by throwing, and the text of the exception is what the operator
  // sees.
  try {
    CheckNotCaseTwinOfInstalled(name);
    CheckNotCaseTwinOfDownloaded(name, fs_);
  } catch (const TException& e) {
    ShowErrorMessage(e.GetMessage(), "");
    return;
  }
  const std::string folder = PluginFolderPath();
  if (folder.empty()) {  // no installation folder: never a path of the current folder
    ShowInfoMessage("SDKM300", "");
    return;
  }
  // No separator is added, so the folder's path has to end with one.
  const std::string target = folder + name;
  // The question comes only for an existing file, and any answer but OK ends the download before
  // anything is requested.
  if (fs_.Exists(target) && AskOkCancel("SDKM171  ;" + target) != kIdOk) return;
  std::string content;
  view_.SetEnabled(kDown, false);
  try {
    content = files_.GetFile(login_name_, "DCPLUGIN/" + name);
    // Empty content is turned into an error, so it takes the same way out as a failed transfer and
    // an existing file is not overwritten with nothing.
    if (content.empty()) throw TException("SDKM245");
  } catch (const TException& e) {
    view_.SetEnabled(kDown, true);
    // The library's text carries its values after it ("...%1 ;reason"): filled in here, since
    // the box fills only a text that begins with its message id.
    ShowErrorMessage("[GetFile]Download " + name + " error:" + MessageText(e.GetMessage(), false),
                     "");
    return;
  }
  view_.SetEnabled(kDown, true);
  // From here the order matters: a failed write ends the download before the success message and
  // the report.
  if (!Store(target, name, content)) return;
  ShowInfoMessage("SDKM172  ;" + name, "");
  ReportDownload(id, version);
}

bool PluginDownloadFormCore::Store(const std::string& target, const std::string& name,
                                   const std::string& content) {
  const platform::FsStatus written = fs_.WriteFile(target, content);
  if (!written.ok()) {
    // The error number is shown when there is one; at 0 the status's own text takes its place.
    ShowInfoMessage(
        "SDKM173  ;" + (written.error_number() != 0 ? std::to_string(written.error_number())
                                                    : written.error()),
        "");
    return false;
  }
  // Recorded after the write has succeeded, so a failed write leaves the digest record alone. The
  // digest is taken from the bytes in memory, not read back from the file.
  RecordPluginDigest(name, Sha256Hex(content));
  return true;
}

void PluginDownloadFormCore::ReportDownload(const std::string& id, const std::string& version) {
  QVIniPlus request;
  request.PutField("DCPLGLOGX", "NTBNBR", "", 0);
  request.PutField("DCPLGLOGX", "PLUGID", id, 0);
  request.PutField("DCPLGLOGX", "PLUGVR", version, 0);
  request.PutField("DCPLGLOGX", "OPRTYP", "D", 0);
  QVIniPlus reply;
  QVString error;
  // Neither the return value nor the error is looked at: the file is already in place, and a
  // report that fails changes nothing for the operator.
  sessions_.Send(login_name_, "DCPLGLOG", request, reply, error);
}

}  // namespace manager
