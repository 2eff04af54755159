// The host login NTUSRLGN (password or certificate key), the association of a key not yet tied
// to the user, the two follow-up logins and the user's and company's data taken from the replies.
#include "base/dialogs/dialog_runners.h"
#include "base/engine_objects.h"
#include "base/online_login.h"
#include "base/secret_codec.h"
#include "framework/bindings/gdm.h"
#include "framework/bindings/t_qv_com.h"
#include "framework/bindings/t_qv_crypt.h"
#include "framework/config/t_ini_plus.h"
#include "framework/log/framework_log.h"
#include "framework/system/manager_helpers.h"
#include "framework/system/sys_info.h"
#include "framework/types/system_helpers.h"
#include "framework/types/t_exception.h"

namespace base {
namespace {

constexpr char kSendTag[] = "SendLogin()";
constexpr char kRequestSection[] = "NTUSRLGNX";
constexpr char kReplySection[] = "NTUSRLGNZ";
constexpr char kFollowUpSection[] = "SIOPRUSRX";
constexpr char kAuthoritySection[] = "NTUSRAUTY";
constexpr char kBusinessSection[] = "QVBUSCFGY";
// Looked up inside the message of a failed certificate login; a failure whose message lacks it
// ends the login instead of starting the association.
constexpr char kNotAssociated[] = "NCB3101";

// An empty reply field becomes '\0', because front() on an empty string is undefined.
char FirstChar(const std::string& text) { return text.empty() ? '\0' : text.front(); }

// Appends every record of the section of from to the same section of to.
void AppendSection(TIniPlus& from, TIniPlus& to, const char* section) {
  const int count = from.GetSectionSize(section);
  for (int i = 0; i < count; ++i) {
    TIniPlus::Record record;
    from.GetProperty(record, section, i);
    // The target's size is read again for each record, so each one lands behind the last: with 2
    // records in to and 3 in from, they go to 2, 3 and 4.
    to.PutProperty(section, record, to.GetSectionSize(section));
  }
}

// An optional follow-up login: a TException is logged and the login goes on.
void FollowUpLogin(int32_t mode, const char* name, const TIniPlus& request, TIniPlus& reply,
                   const std::string& failureText) {
  try {
    Com().Comm(mode, name, request, reply);
  } catch (const TException& e) {
    // Whatever the failed call left in the reply is dropped, so that the caller's AppendSection
    // does not merge it into the host reply.
    reply.Clear();
    LogInfo(failureText + e.GetMessage());
  }
}

// Copies the finished host reply into the shared user and company data, reading record 0 of the
// single-record sections. It must run after SendLogin has appended the follow-up records, since
// the authority list is taken from the same reply.
void StoreLoginFacts(LoginRecord& input, TIniPlus& reply) {
  SysInfo& info = Info();
  TUserInfo& user = info.UserInfo;
  TCorpInfo& corp = info.CorpInfo;
  const auto z = [&reply](const char* field) { return reply.GetField(kReplySection, field, 0); };
  const auto m = [&reply](const char* field) { return reply.GetField("NTMCHUSRZ", field, 0); };
  user.SetMchUser(m("MCHUSR") == "Y");
  corp.SetMchNbr(m("MCHNBR"));
  corp.SetYurMch(m("YURMCH"));
  corp.SetMchBus(m("MCHBUS") == "Y");
  corp.SetRsv50Z(m("RSV50Z"));
  // Kept in encoded form. SilentLogin and the online dialog store the password again after the
  // login returns, the dialog in another form for one application.
  user.SetOnlinePwd(EncodeSecret(input["LGNPWD"]));
  user.SetUserNo(z("USRNBR"));
  user.SetLoginName(z("LGNNAM"));
  user.SetUseName(z("USRNAM"));
  user.SetAdmType(FirstChar(z("USRTYP")));
  user.SetUserCtrl(z("USRCTL"));
  user.SetRltDpt(z("RLTDPT"));
  user.SetVerInf(z("VERINF"));
  user.SetRsv43Z(z("RSV43Z"));
  corp.SetCorNbr(z("CORNBR"));
  corp.SetRelNbr(z("RELNBR"));
  corp.SetCorpType(FirstChar(z("CORTYP")));
  corp.SetAdmTyp(FirstChar(z("ADMTYP")));
  corp.SetCorpCtrl(z("CORCTL"));

  // The companies of the user: relation number -> name, stale pairs of an earlier login dropped.
  GDM::Record companies;
  const int count = reply.GetSectionSize("NTCORINFY");
  for (int i = 0; i < count; ++i) {
    const std::string relation = reply.GetField("NTCORINFY", "RELNBR", i);
    // The map holds one name for each relation number, so a number that occurs twice in the reply
    // keeps its last name. Likewise the last record of type "G" decides the group relation number.
    companies[relation] = reply.GetField("NTCORINFY", "CORNAM", i);
    if (reply.GetField("NTCORINFY", "CORTYP", i) == "G") corp.SetGrpRelNbr(relation);
  }
  GDM::DeleteProperty(corp_info_keys::kPropCorps);
  GDM::SetProperty(corp_info_keys::kPropCorps, companies);
  // For a company of type 'G' the name is looked up under its own relation number in the list
  // stored just above, so that list and the type and number set earlier must be in place first.
  // Other types take the name from the reply.
  const std::string companyName =
      corp.GetCorpType() != 'G'
          ? z("CORNAM")
          : GDM::GetPropertyItem(corp_info_keys::kPropCorps, corp.GetRelNbr());
  GDM::SetString("SYS:CORP:CORNAM", companyName);

  TUserInfo::RecordList authorities;
  const int authorityCount = reply.GetSectionSize(kAuthoritySection);
  for (int i = 0; i < authorityCount; ++i) {
    TIniPlus::Record record;
    reply.GetProperty(record, kAuthoritySection, i);
    authorities.push_back(record);
  }
  // Holds the host's own authority records first, then those appended from the supply chain login;
  // replies without such records leave the list empty.
  user.SetVpAuty(authorities);
  // Replaces the name taken from the reply above by the one used to log in. The registry entry
  // below saves this name, and the online dialog later compares it with the user number.
  user.SetLoginName(input["LGNNAM"]);
  user.SetLastLogin(z("LGNTIM"));
  SaveRegistryValuesHklm(
      "SOFTWARE\\ZRT\\" + info.BaseInfo.GetAppName() + "\\User",
      {{"LoginName", user.GetLoginName()}, {"CertLogin", user.GetCertLogin() ? "Y" : "N"}});
}

}  // namespace

// Returning normally means that the host accepted the login. The certificate, the key number and
// the certificate flag must already be in UserInfo. A failure of the host login or of the
// association leaves as a TException, before anything is stored in GDM or in the user data; only
// the two follow-up logins may fail without ending the login.
void COnlineLogin::SendLogin(LoginRecord& input, uint64_t owner) {
  SysInfo& info = Info();
  const std::string certificate = info.UserInfo.GetCert();
  const bool certLogin = info.UserInfo.GetCertLogin();
  // A key identifier that cannot be made fails the login: its TException passes on.
  const std::string keyId = certLogin ? Crypt().GetKYID(certificate) : std::string();
  LogInfoTagged(Text936(u8"g_QVCrypt->GetKYID()完毕"), kSendTag);

  TIniPlus request;
  // All entries of the input travel in the request; the four fields set next replace input entries
  // of the same name.
  TIniPlus::Record record(input.begin(), input.end());
  record["LGNTYP"] = certLogin ? "Y" : "N";
  record["KEYIDT"] = keyId;
  record["DRTFLG"] = info.BaseInfo.GetConnType() == 1 ? "Y" : "N";
  record["RSV49Z"] = std::to_string(GetWinVersion());
  request.PutProperty(kRequestSection, record, 0);
  request.PutField("UBISNEWX1", "NEWPWD", input["LGNPWD"], 0);
  request.PutField("QVLGNEXTX", "SEPFAG", "Y", 0);
  TIniPlus reply;

  if (!certLogin) {
    LogInfoTagged(Text936(u8"非数字证书登录"), kSendTag);
    Com().Comm(2000, "NTUSRLGN", request, reply);
  } else {
    LogInfoTagged(Text936(u8"证书卡登录"), kSendTag);
    const std::string keyNumber = info.UserInfo.GetICNo();
    try {
      Com().CertLogin(keyNumber, certificate, request, reply);
    } catch (const TException& e) {
      // The code is searched for within the text, so it is found wherever it stands in the
      // message. Any other failure is passed on with its text unchanged.
      if (e.GetMessage().find(kNotAssociated) == std::string::npos) {
        throw TException(e.GetMessage());
      }
      LogInfoTagged(Text936(u8"关联证书卡"), kSendTag);
      // 0 means the key is now tied to the user and the login can be repeated, 1 that the contact
      // tip was run, and -1 any other status. A TException raised in here leaves SendLogin as
      // well.
      const int associated = AssociateCertCard(owner, input["LGNNAM"], input["LGNPWD"]);
      // The exception carries no text because AssociateCertCard has already run the contact tip.
      if (associated == 1) throw TException("");
      if (associated != 0) {
        LogErrorTagged(Text936(u8"关联数字证书卡失败！QVSM069"), kSendTag);
        throw TException("QVSM069");
      }
      LogInfoTagged(Text936(u8"关联证书卡成功，重新登录"), kSendTag);
      // The second attempt starts with an empty reply. It is made once: if it fails too, even with
      // the same code, its exception goes to the caller.
      reply.Clear();
      Com().CertLogin(keyNumber, certificate, request, reply);
    }
    LogInfoTagged(Text936(u8"证书卡登录完毕"), kSendTag);
  }

  // Both follow-up logins get this one request. Its names and numbers come from the host's reply,
  // not from what the user typed.
  TIniPlus followUp;
  TIniPlus::Record user;
  for (const char* field : {"LGNNAM", "USRNAM", "USRTYP", "CORNBR", "CORNAM", "RELNBR"}) {
    user[field] = reply.GetField(kReplySection, field, 0);
  }
  user["LGNTYP"] = certLogin ? "Y" : "N";
  followUp.PutProperty(kFollowUpSection, user, 0);
  TIniPlus supplyChain;
  FollowUpLogin(2307, "SCUSRLGN", followUp, supplyChain, Text936(u8"供应链登录失败！"));
  // A failed follow-up leaves its reply cleared, so there is nothing to append and the host's own
  // records stay as they are.
  AppendSection(supplyChain, reply, kAuthoritySection);
  TIniPlus businessServer;
  FollowUpLogin(2308, "FPUSRAUT", followUp, businessServer, Text936(u8"Bserver登录失败！"));
  AppendSection(businessServer, reply, kBusinessSection);
  // Stored only after both appends, so that readers of this entry also find the follow-up records.
  GDM::SetIniPlus("SYS:LOGIN:INFO", reply);
  LogInfoTagged(Text936(u8"开始获取登录信息"), kSendTag);
  StoreLoginFacts(input, reply);
  LogInfoTagged(Text936(u8"获取登录信息完毕"), kSendTag);
}

// Asks the host to tie the key in UserInfo to the login name and turns the returned status into a
// number: "F" gives 0, "A" gives 1, and anything else, an empty status included, gives -1.
int COnlineLogin::AssociateCertCard(uint64_t owner, std::string loginName, std::string password) {
  TUserInfo& user = Info().UserInfo;
  TIniPlus request;
  request.PutField("NTSETRLTX", "LGNNAM", loginName, 0);
  request.PutField("NTSETRLTX", "LGNPWD", password, 0);
  request.PutField("NTSETRLTX", "KEYIDT", Crypt().GetKYID(user.GetCert()), 0);
  request.PutField("NTSETRLTX", "ICCNBR", user.GetICNo(), 0);
  request.PutField("UBISNEWX1", "NEWPWD", password, 0);
  TIniPlus reply;
  Com().SetCertRelation(user.GetICNo(), user.GetCert(), request, reply);
  const std::string status = reply.GetField("NTSETRLTZ", "AUTSTS", 0);
  if (status == "F") return 0;
  if (status != "A") return -1;
  // Builds the name followed by the login name in brackets: "Name" and "login" give "Name(login)".
  const std::string text = reply.GetField("NTSETRLTZ", "USRNAM", 0) + "(" +
                           reply.GetField("NTSETRLTZ", "LGNNAM", 0) + ")";
  RunContactTip(owner, text);
  return 1;
}

}  // namespace base
