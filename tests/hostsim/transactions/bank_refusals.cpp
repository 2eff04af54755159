#include "hostsim/transactions/bank_refusals.h"

#include <cstdint>

#include "qvplatform/text_convert.h"

namespace hostsim {
namespace {

struct RefusalTexts {
  BankRefusal refusal;
  const char* code;
  const char8_t* simplified;
  const char8_t* traditional;
  const char8_t* english;
};

constexpr RefusalTexts kRefusals[] = {
    {BankRefusal::kLoginRefused, "NCB0001", u8"登录名或密码错误", u8"登錄名或密碼錯誤",
     u8"The login name or password is wrong"},
    {BankRefusal::kWrongPassword, "NCB0002", u8"当前密码错误", u8"當前密碼錯誤",
     u8"The current password is wrong"},
    {BankRefusal::kLoginNameTaken, "NCB0003", u8"该登录名已被使用", u8"該登錄名已被使用",
     u8"The login name is taken"},
    {BankRefusal::kWrongCode, "NCB0004", u8"验证码错误", u8"驗證碼錯誤",
     u8"The verification code is wrong"},
    {BankRefusal::kWrongDocument, "NCB0005", u8"证件号码不符", u8"證件號碼不符",
     u8"The document number does not match"},
    {BankRefusal::kUnknownUser, "NCB0006", u8"用户不存在", u8"用戶不存在", u8"Unknown user"},
    {BankRefusal::kNoKeyContact, "NCB0006", u8"该密钥没有登记联系方式", u8"該密鑰沒有登記聯繫方式",
     u8"No contact is registered for the key"},
    {BankRefusal::kUnknownKey, "NCB0006", u8"银行没有密钥%1的证书", u8"銀行沒有密鑰%1的證書",
     u8"The bank knows no certificate of the key %1"},
    {BankRefusal::kNotIssuedYet, "NCB0007", u8"该密钥的证书尚未签发", u8"該密鑰的證書尚未簽發",
     u8"The certificate of the key is not issued yet"},
    {BankRefusal::kNoRenewalInState, "NCB0008", u8"证书在状态%1下不能更新",
     u8"證書在狀態%1下不能更新", u8"The certificate cannot be renewed in the state %1"},
    {BankRefusal::kRenewalNotSigned, "NCB0009", u8"更新申请不是由证书的密钥签名的",
     u8"更新申請不是由證書的密鑰簽名的",
     u8"The renewal request is not signed by the key of the certificate"},
    {BankRefusal::kNotTheBanksCertificate, "NCB0010", u8"该证书不是银行为该密钥签发的证书",
     u8"該證書不是銀行為該密鑰簽發的證書",
     u8"The certificate is not the one the bank issued for the key"},
    {BankRefusal::kBadSignature, "NCB0011", u8"请求的签名与证书不符", u8"請求的簽名與證書不符",
     u8"The request is not signed by the key of the certificate"},
    {BankRefusal::kNotIssuedByTheBank, "NCB0012", u8"该证书不是银行签发的",
     u8"該證書不是銀行簽發的", u8"The certificate is not issued by the bank"},
    {BankRefusal::kKeyNotTied, "NCB3101", u8"证书卡尚未与该用户关联", u8"證書卡尚未與該用戶關聯",
     u8"The key is not tied to the user"},
};

const RefusalTexts& TextsOf(BankRefusal refusal) {
  for (const RefusalTexts& texts : kRefusals) {
    if (texts.refusal == refusal) return texts;
  }
  return kRefusals[0];
}

std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

std::string InCodePage(const std::string& utf8, uint32_t codePage) {
  return platform::ConvertText(utf8, platform::kCodePageUtf8, codePage);
}

}  // namespace

std::string RefusalCode(BankRefusal refusal) { return TextsOf(refusal).code; }

std::string RefusalUtf8(BankLanguage language, BankRefusal refusal, std::string_view value) {
  const RefusalTexts& texts = TextsOf(refusal);
  std::string text = Utf8(language == BankLanguage::kEnglish              ? texts.english
                          : language == BankLanguage::kTraditionalChinese ? texts.traditional
                                                                          : texts.simplified);
  const size_t marker = text.find("%1");
  if (marker != std::string::npos) text.replace(marker, 2, value);
  return std::string(texts.code) + ": " + text;
}

std::string HostRefusal(BankLanguage language, BankRefusal refusal, std::string_view value) {
  return InCodePage(RefusalUtf8(language, refusal, value), platform::kCodePageGbk);
}

std::optional<BankLanguage> BankLanguageNamed(std::string_view name) {
  constexpr std::pair<std::string_view, BankLanguage> kNames[] = {
      {"Simplified Chinese", BankLanguage::kSimplifiedChinese},
      {"Traditional Chinese", BankLanguage::kTraditionalChinese},
      {"English", BankLanguage::kEnglish}};
  for (const auto& [known, language] : kNames) {
    if (known == name) return language;
  }
  return std::nullopt;
}

BankLanguage InstallationLanguage(platform::Registry& registry) {
  constexpr char kApplicationKey[] = "SOFTWARE\\ZRT\\QvSdk\\Application";
  platform::RegValue value;
  if (registry.QueryValue(platform::kHKeyLocalMachine, kApplicationKey, "Language", &value) !=
      platform::RegStatus::kOk) {
    return BankLanguage::kSimplifiedChinese;
  }
  return BankLanguageNamed(value.text).value_or(BankLanguage::kSimplifiedChinese);
}

}  // namespace hostsim
