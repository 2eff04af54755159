// InitModule: loads gdm, QVCrypt and QVCom, creates the module objects and hands the three
// module handles back to the caller.
#include "base/base_module.h"
#include "base/cdll_fun.h"
#include "framework/bindings/gdm.h"
#include "framework/bindings/qv_base_exports.h"
#include "framework/bindings/t_qv_com.h"
#include "framework/bindings/t_qv_crypt.h"
#include "framework/system/framework_seams.h"
#include "framework/system/sys_info.h"
#include "framework/system/t_sys_property.h"
#include "framework/types/container_codec.h"
#include "framework/types/str_util.h"
#include "framework/types/t_exception.h"

namespace base::CDllFun {
namespace {

std::string Decimal(const void* handle) {
  return std::to_string(static_cast<int64_t>(reinterpret_cast<intptr_t>(handle)));
}

}  // namespace

int InitModule(const char* input, char** output, int32_t* outputLength, char* message) {
  LogoutCaught(message);
  CodecRecord items;
  if (input != nullptr) StringToMap(input, items, kItemSeparator);
  const std::string appName = items["APPNAM"];
  if (appName.empty()) throw TException("BAS0002 Invalid application name.");
  if (items["CONTYP"].empty()) throw TException("BAS0003 Invalid connection method.");
  SetApplicationHandleText(items["PARENT"]);
  // The framework's lower floors reach the store, the log, the crypto binding and the parameter
  // tables of this module through its seams.
  InstallFrameworkSeams();
  RegisterTearDown();
  GDM::LoadInstance(appName);
  GDM::InitDataContainer();
  if (g_SysInfo == nullptr) g_SysInfo = new SysInfo();
  g_SysInfo->BaseInfo.SetAppName(appName);
  LoadLibraries(appName);
  if (g_QVCrypt == nullptr) {
    g_QVCrypt = new TQVCrypt(CryptModule(), appName);
  } else {
    g_QVCrypt->LoginThreadInit();
  }
  if (g_QVCom == nullptr) g_QVCom = new TQVCom(ComModule());
  g_SysInfo->Init();
  g_SysInfo->UserInfo.SetOnlinePwd("");
  g_SysInfo->UserInfo.SetICCPwd("");
  g_SysInfo->BaseInfo.SetConnType(StrUtil::ToInt(items["CONTYP"]));
  if (g_SysProperty == nullptr) g_SysProperty = new TSysProperty(appName);
  const std::string text = std::string(qvbase::kQVComItem) + "=" + Decimal(ComModule()) +
                           kItemSeparator + qvbase::kQVCryptItem + "=" + Decimal(CryptModule()) +
                           kItemSeparator + qvbase::kGdmItem + "=" +
                           std::to_string(static_cast<int64_t>(GDM::GetHandle("SYS:BASEDLL:GDM")));
  *outputLength = AllocOutputBuffer(output, text);
  WriteMessage(message, "");
  return kResultOk;
}

}  // namespace base::CDllFun
