/*
 * Maps a fixed set of names to a store key and a way of showing the stored data, then reads the
 * value through the environment it is given. The look-up finds the name's row, and the row's kind
 * picks the environment call to make and how its result becomes text. The table is the only shared
 * state and is constant once built, so another variable of an existing kind needs just a new row.
 */
#include "sdk/engine/session_variables.h"

#include <map>
#include <string>

namespace {

// How a variable shows its store value.
enum class Shown {
  kText,       // the text as stored
  kFirstChar,  // its first character as a one-character text
  kFlag,       // "TRUE" or "FALSE"
  kTable,      // the rows as table text, each followed by CR LF
  kDate,       // the server date yyyymmdd
  kTime,       // the server time hhmmss
};

struct Variable {
  Shown shown;
  // Read only by the kinds that go to the store; kDate and kTime ignore it.
  const char* key;
};

const std::map<std::string, Variable>& Variables() {
  // Built once, at the first call; C++ makes the initialisation of a local static thread-safe.
  static const std::map<std::string, Variable> variables = {
      {"QVSDK_CorNbr", {Shown::kText, "SYS:CORP:CORNBR"}},
      {"QVSDK_RelNbr", {Shown::kText, "SYS:CORP:RELNBR"}},
      {"QVSDK_GrpRelNbr", {Shown::kText, "SYS:CORP:GRPRELNBR"}},
      {"QVSDK_CorpType", {Shown::kFirstChar, "SYS:CORP:CORPTYPE"}},
      {"QVSDK_MchNbr", {Shown::kText, "SYS:CORP:MCHNBR"}},
      {"QVSDK_YurMch", {Shown::kText, "SYS:CORP:YURMCH"}},
      {"QVSDK_MchBus", {Shown::kFlag, "SYS:CORP:MCHBUS"}},
      {"QVSDK_MchUser", {Shown::kFlag, "SYS:USER:MCHUSER"}},
      {"QVSDK_UserNo", {Shown::kText, "SYS:USER:USERNO"}},
      {"QVSDK_UserName", {Shown::kText, "SYS:USER:USENAME"}},
      {"QVSDK_LoginName", {Shown::kText, "SYS:USER:LOGINNAME"}},
      {"QVSDK_LastLogin", {Shown::kText, "SYS:USER:LASTLOGIN"}},
      {"QVSDK_RltDpt", {Shown::kText, "SYS:USER:RLTDPT"}},
      {"QVSDK_Cert", {Shown::kText, "SYS:USER:CERT"}},
      {"QVSDK_UserCtrl", {Shown::kText, "SYS:USER:USERCTRL"}},
      {"QVSDK_CertLogin", {Shown::kFlag, "SYS:USER:CERTLOGIN"}},
      {"QVSDK_AdmType", {Shown::kFirstChar, "SYS:USER:ADMTYPE"}},
      {"QVSDK_AUTY", {Shown::kTable, "SYS:USER:VPAUTY"}},
      {"QVSDK_CURRENT_DATE", {Shown::kDate, ""}},
      {"QVSDK_CURRENT_TIME", {Shown::kTime, ""}},
  };
  return variables;
}

}  // namespace

bool ResolveSessionVariable(const EngineEnvironment& environment, const QVString& name,
                            QVString& value) {
  const auto found = Variables().find(name);
  if (found == Variables().end()) return false;
  const Variable& variable = found->second;
  switch (variable.shown) {
    case Shown::kText:
      value = environment.StoreText(variable.key);
      break;
    case Shown::kFirstChar:
      // On empty text substr(0, 1) gives empty text instead of raising; otherwise it takes one
      // byte.
      value = environment.StoreText(variable.key).substr(0, 1);
      break;
    case Shown::kFlag:
      // A flag always resolves to one of the two texts, so it is never empty.
      value = environment.StoreFlag(variable.key) ? "TRUE" : "FALSE";
      break;
    case Shown::kTable:
      value = environment.StoreTable(variable.key).ToString("\r\n");
      break;
    case Shown::kDate:
      value = environment.ServerDate();
      break;
    case Shown::kTime:
      value = environment.ServerTime();
      break;
  }
  return true;
}
