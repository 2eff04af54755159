// The methods of AccMgr that are not served yet: each answers -9 naming itself. A method's own
// file replaces its line here.
#include "sdk/business/accounts/acc_mgr.h"

namespace {

int NotServedYet(const char* method, QVString& error) {
  error = QVString("Function is not supported by AccMgr Module. Method=") + method;
  return -9;
}

}  // namespace

int AccMgr::UploadFile(const QVIniPlus&, QVIniPlus&, QVString& error) { return NotServedYet("UploadFile", error); }
int AccMgr::GetFileSetId(const QVIniPlus&, QVIniPlus&, QVString& error) { return NotServedYet("GetFileSetId", error); }
int AccMgr::NewFileSetContent(const QVIniPlus&, QVIniPlus&, QVString& error) { return NotServedYet("NewFileSetContent", error); }
int AccMgr::UpdateFileSetContent(const QVIniPlus&, QVIniPlus&, QVString& error) { return NotServedYet("UpdateFileSetContent", error); }
int AccMgr::NewFileSetEx(const QVIniPlus&, QVIniPlus&, QVString& error, bool) { return NotServedYet("NewFileSetEx", error); }
