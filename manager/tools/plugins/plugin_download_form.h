// The logic of the plug-in download form (TPluginDownloadFrm), without widgets, over its
// FormView: the bank's list of conversion plug-ins (DCPLGQRY through the user's session) in
// lvPlugin, one row a record of DCPLGQRYZ (PLUGID; PLUGVR, PLUGNM, PLUGDS, "有效" for STATUS "A"
// exactly and "失效" otherwise, VADTIM, VODTIM); btnDown downloads the selected one into the
// installation's Plugin folder and reports it to the bank (DCPLGLOG, whose outcome is not looked
// at).
//
// A download takes the file "DCPLUGIN/" + PLUGNM over the user's channel (SessionFiles) and:
// - refuses a PLUGNM that is not a bare plug-in file name (SDKM243 naming it), before any path is
//   made of it, and one that differs only in letter case from the installed plug-in's (SDKM246)
//   or from a downloaded one's not installed yet (SDKM295), which would replace that file and
//   its digest record;
// - fails with "[GetFile]Download <name> error:" and the library's text when the bank gives no
//   file (or an empty one, SDKM245): nothing is written and nothing is reported;
// - writes the bytes to a temporary name in the Plugin folder and renames it over the target, so
//   that a plug-in in use is never written over (SDKM173 with the error when that fails);
// - records the SHA-256 digest of the bytes for the file name (plugin_files.h), then shows SDKM172
//   and reports the download.
// A user without a session gets SDKM013 and an empty list; the form is then good only for
// closing.
//
// Threads: the main thread; the requests block it until the session has served them, the
// transfer waits as SessionFiles waits.
#pragma once

#include <string>

#include "forms/form_view.h"
#include "manager/core/sessions/form_sessions.h"
#include "manager/core/sessions/session_files.h"
#include "qvplatform/file_system.h"

namespace manager {

class PluginDownloadFormCore {
 public:
  PluginDownloadFormCore(forms::FormView& view, FormSessions& sessions, SessionFiles& files,
                         std::string login_name,
                         platform::FileSystem& fs = platform::DefaultFileSystem());

  void FormCreate();
  void lvPluginSelectItem();
  void btnDownClick();

  const std::string& LoginName() const { return login_name_; }

 private:
  void ReportDownload(const std::string& id, const std::string& version);
  // Writes the file and records its digest; false after the failure's box.
  bool Store(const std::string& target, const std::string& name, const std::string& content);

  forms::FormView& view_;
  FormSessions& sessions_;
  SessionFiles& files_;
  std::string login_name_;
  platform::FileSystem& fs_;
  bool usable_ = false;
};

}  // namespace manager
