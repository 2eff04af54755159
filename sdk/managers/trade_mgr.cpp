/*
 * Serves merchant orders: status queries, signature checks and signatures made with the user's
 * key. The table in Operations routes each name to a function here. GetOrderStatus and
 * VerifySignature unpack one request record and pass it to the legacy functions, while Signature
 * assembles its own result and signs through TradeMgr::SignData, which chooses between the plain
 * data and the envelope. Signature keeps a fixed order: login check, order text, signing time,
 * signing, log entry, result.
 */
#include "sdk/managers/trade_mgr.h"

#include <array>

#include "framework/bindings/t_qv_crypt.h"
#include "framework/log/framework_log.h"
#include "framework/system/t_corp_info.h"
#include "framework/system/t_user_info.h"
#include "framework/types/base64.h"
#include "framework/types/shared_constants.h"
#include "framework/types/str_util.h"
#include "framework/types/t_exception.h"
#include "sdk/dispatch/business_table.h"
#include "sdk/dispatch/message_buffer.h"
#include "sdk/dispatch/xml_comm.h"
#include "sdk/hostcall/global_var.h"
#include "sdk/hostcall/interface_helpers.h"
#include "sdk/managers/signing_envelope.h"
#include "sdk/session/signature_verification.h"

namespace {

// In milliseconds, 28,800,000, to match the server clock value it is added to.
constexpr int64_t kEightHours = 8LL * 60 * 60 * 1000;
constexpr char kOrderQuerySection[] = "SDKTRDQYX";
constexpr char kOrderStatusSection[] = "NTQTRDQYZ";
constexpr char kVerifySection[] = "SDKTRDVSX";
constexpr char kSignSection[] = "SDKEMPAYX";
constexpr char kSignResultSection[] = "SDKEMPAYZ";

int GetOrderStatus(const QVIniPlus& request, QVIniPlus& response, QVString& error) {
  if (request.GetSectionSize(kOrderQuerySection) <= 0) {
    error = MissingInterfaceMessage(kOrderQuerySection);
    return -3;
  }
  QVProperty criteria = request.GetProperty(kOrderQuerySection, 0);
  QVPropertyVector rows;
  const int result = CallLegacyFunction("GetOrderStatus", criteria, rows, error);
  // Stored without looking at result, so the caller finds the section after a failure as well.
  response.SetVecProperty(kOrderStatusSection, rows);
  return result;
}

int VerifySignature(const QVIniPlus& request, QVString& error) {
  if (request.GetSectionSize(kVerifySection) <= 0) {
    error = MissingInterfaceMessage(kVerifySection);
    return -3;
  }
  const QVProperty record = request.GetProperty(kVerifySection, 0);
  const std::string source = record.GetValue(kSourceDataKey);
  const std::string signature = record.GetValue(kSignatureKey);
  const std::string key = record.GetValue(kVerificationKeyKey);
  std::string properties = std::string(kSignatureKey) + "=" + signature;
  // The key is appended only when the request has one, so a missing key does not turn into an
  // empty property.
  if (!key.empty()) properties += std::string(g_FieldSeparator) + kVerificationKeyKey + "=" + key;
  // Only the test uses trimmed text. The source goes on unchanged, since removing a blank would
  // alter the data the signature was made over.
  if (StrUtil::Trim(source).empty() || StrUtil::Trim(signature).empty()) {
    error = "SDKEP04";
    return -3;
  }
  // Starts zeroed, so it reads as the empty text if nothing is written to it. Its content is
  // copied to error whatever the result is.
  char message[kMessageBufferSize] = {};
  const int result = VerifySignatureImpl(source.c_str(), properties.c_str(), message);
  error = QVString(message);
  return result;
}

// The audit line of one signature: who asked for which order when; never key material.
void LogSignature(const QVProperty& order, const std::string& time, const TUserInfo& user) {
  LogInfo("[TradeMgr]Signature made: MCHNBR=" + order.GetValue("MCHNBR") +
          " ;SUBORD=" + order.GetValue("SUBORD") + " ;REFORD=" + order.GetValue("REFORD") +
          " ;SIGTIM=" + time + " ;USERNO=" + user.GetUserNo() + " ;LGNNAM=" + user.GetLoginName());
}

int Signature(const QVIniPlus& request, QVIniPlus& response, QVString& error) {
  TUserInfo user;
  if (!user.GetCertLogin()) {
    error = "SDKEP02";
    return -6;
  }
  if (!CheckInterfaces(request, kSignSection, error)) return -3;
  const std::string orderText = request.GetField(kSignSection, "ORDINF", 0);
  const std::string receiver = request.GetField(kSignSection, "RCVINF", 0);
  const QVProperty order(orderText);
  if (StrUtil::Trim(orderText).empty()) {
    error = "SDKEP01";
    return -3;
  }
  if (g_GlobalVar == nullptr) throw TException("[QVSDK]The run-time holder does not exist.");
  // This one string goes into the signed data, the log line and the result. Reading the clock
  // again for any of them could give a time that no longer matches the signature.
  const std::string time = SigningTime(g_GlobalVar->GetServerTime());
  std::string signature;
  // The three parts are joined without a separator, in this order; whoever verifies the signature
  // has to rebuild exactly this text.
  if (!TradeMgr::SignData(orderText + receiver + time, signature)) {
    // After a failure signature holds the error text and not a signature.
    error = signature;
    return -1;
  }
  // Reached only once signing has succeeded, and placed before the result is stored, so a
  // signature is logged before it is handed out.
  LogSignature(order, time, user);
  // A field is known only by its position, so the order must not change. Base64 keeps the
  // signature, the user name and the certificate free of blanks and semicolons; the other fields
  // are written as they are. The array size must grow with the list, and a size larger than the
  // list would add empty fields at the end.
  const std::array<std::string, 9> fields = {
      Base64::Encode(signature), time,
      user.GetUserNo(),          Base64::Encode(user.GetUseName()),
      TCorpInfo().GetCorNbr(),   Base64::Encode(user.GetCert()),
      order.GetValue("REFORD"),  order.GetValue("SUBORD"),
      order.GetValue("MCHNBR"),
  };
  std::string joined;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) joined += g_FieldSeparator;
    joined += fields[i];
  }
  // The joined text is encoded as a whole, so a reader decodes RESULT, splits it, and then decodes
  // the signature, name and certificate a second time.
  response.PutField(kSignResultSection, "RESULT", Base64::Encode(joined), 0);
  return 0;
}

const BusinessTable<TradeMgr>& Operations() {
  // VerifySignature is wrapped in its own lambda because it takes no response; the other two have
  // the parameters WithoutHostCode is used with.
  static const BusinessTable<TradeMgr> table{
      {.module = "TradeMgr"},
      {
          {"GetOrderStatus", WithoutHostCode<&GetOrderStatus>},
          {"VerifySignature", [](TradeMgr&, const QVString&, QVIniPlus& request, QVIniPlus&,
                                 QVString& error) { return VerifySignature(request, error); }},
          {"Signature", WithoutHostCode<&Signature>},
      }};
  return table;
}

}  // namespace

// A server time of 1700000000000 gives "1700028800000".
std::string SigningTime(int64_t serverMilliseconds) {
  return std::to_string(serverMilliseconds + kEightHours);
}

QVString TradeMgr::FunctionList() const { return Operations().FunctionList(); }

int TradeMgr::Execute(const QVString& name, const QVIniPlus& request, QVIniPlus& response,
                      QVString& error) {
  return Operations().Execute(*this, name, request, response, error);
}

bool TradeMgr::SignData(const std::string& data, std::string& signature) {
  // A missing crypto object raises an exception, while a failed signing returns false; callers
  // have to expect both.
  if (g_QVCrypt == nullptr) throw TException("QVFR048");
  TQVCrypt& crypt = *g_QVCrypt;
  const int keyType = crypt.pGetKeyType();
  // Decided once and used twice, so that the marker is put before a signature exactly when the
  // envelope was signed.
  const bool enveloped = UsesSigningEnvelope(keyType);
  QVString signed_;
  // signed_ receives the signature, or the library's error text when Sign fails.
  if (!crypt.Sign(QVString(enveloped ? SigningEnvelope(data) : data), signed_)) {
    signature = "SDKEP03  ;" + signed_;
    return false;
  }
  signature = enveloped ? kEnvelopeSignatureMarker + signed_ : std::string(signed_);
  return true;
}
