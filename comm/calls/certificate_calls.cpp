// Certificate calls on the codes 2015 to 2019.
#include "comm/calls/certificate_calls.h"

#include <array>

#include "comm/calls/call_context.h"
#include "comm/calls/fixed_width_calls.h"
#include "comm/calls/login_reply.h"
#include "comm/calls/protected_text_calls.h"
#include "comm/calls/request_clock.h"
#include "comm/calls/request_signature.h"
#include "comm/records/field_definition.h"
#include "comm/records/host_pkg_opr.h"
#include "comm/records/reply_to_text.h"
#include "comm/state/com_messages.h"
#include "framework/types/str_util.h"
#include "framework/types/t_exception.h"

namespace qvcom {
namespace {

// Runs the certificate log-in, binding, renewal, status and download as single exchanges with the
// host. Each call builds a CallContext, which throws without a channel, writes its request in wire
// order, exchanges it and turns a refusing return code into an exception before it reads the
// reply's body. The log-in and the binding share one signed layout; the log-in's renewal and the
// two-certificate download share one package parser. CertLogin sets the thread's certificate_login
// flag, which RenewCert and NeedRenewCert require, and the user number that later packed requests
// carry.
constexpr int kCertLoginCode = 2015;
constexpr int kCertRelationCode = 2016;
constexpr int kRenewCertCode = 2017;
constexpr int kGetCertCode = 2018;
constexpr int kNeedRenewCode = 2019;

constexpr char kRelationInterface[] = "NTSETRLT";
constexpr char kCertificateSection[] = "CTFCEDNLZ1";
constexpr char kStatusSection[] = "CTFCESTSZ1";
constexpr char kStatusField[] = "CETSTS";

// Names two fields of one section: the one that states a length and the one whose leading bytes
// that length counts.
struct StatedField {
  const char* length;
  const char* bytes;
};
constexpr StatedField kSigning{"SIGCLN", "SIGCET"};
constexpr StatedField kEncryption{"ENCCLN", "ENCCET"};
constexpr StatedField kEncryptionKey{"ENCKLN", "ENCKEY"};

// The request packed and signed as the log-in and the binding send it.
void PutSignedRecordRequest(CallContext& call, CHostPkgWriter& packet, int code,
                            const std::string& interfaceName, const std::string& name,
                            const std::string& data, const std::string& recordText) {
  ThreadGlobalData& state = call.State();
  const std::string packed = PackRequest(state, interfaceName, recordText, false, false);
  packet.PutInt16(code);
  packet.PutString(interfaceName, true);
  packet.PutString(name, true);
  // Converted here and not by the writer, because the envelope must cover exactly the bytes that
  // travel; converting again on writing would send text the signature does not match.
  const std::string converted = call.TowardsHost(packed);
  packet.PutString(converted, false);
  // The clock is read once: the stamp that goes into the signature must equal the stamp sent in
  // the packet.
  const int64_t timeStamp = ServerClockMillis(state.clock_offset);
  const std::string envelope = SignRequest(SignatureInputsOf(state, &call.Converter()), converted,
                                           timeStamp, kNoTransactionName);
  packet.PutInt64(timeStamp);
  packet.PutInt32(static_cast<int>(envelope.size()));
  packet.PutBytes(envelope);
  packet.PutInt32(static_cast<int>(data.size()));
  packet.PutBytes(data);
}

// The first stated-length bytes of a field of record 0 of the certificate section; a length that
// is negative or longer than the field is an invalid reply.
std::string StatedBytes(const CHostPkgOpr& reply, const StatedField& field,
                        const std::string& invalidText) {
  const int length =
      StrUtil::ToInt(reply.GetFieldValue(kCertificateSection, field.length, 0, false));
  const std::string bytes = reply.GetFieldValue(kCertificateSection, field.bytes, 0, true);
  // With an 8-byte field, a stated length of 5 gives its first 5 bytes and 0 gives an empty text,
  // while 9 or -1 throws. The check comes before substr, which would silently return a shorter
  // text for a length of 9.
  if (length < 0 || static_cast<size_t>(length) > bytes.size()) throw TException(invalidText);
  return bytes.substr(0, static_cast<size_t>(length));
}

// The braced list is evaluated left to right in the member order of DoubleCert, so the first bad
// length throws and no partly filled result is returned.
DoubleCert ReadDoubleCert(const std::string& package, const TIni& table,
                          const std::string& invalidText) {
  const IniFieldDefinitionView definitions(table);
  const CHostPkgOpr reply(package, definitions);
  reply.CheckError(std::string());
  return DoubleCert{StatedBytes(reply, kSigning, invalidText),
                    StatedBytes(reply, kEncryption, invalidText),
                    StatedBytes(reply, kEncryptionKey, invalidText)};
}

// The host renewed the user's certificates during the log-in: write them to the key. Always
// ends the log-in with a text.
[[noreturn]] void WriteRenewedCertificates(CallContext& call) {
  const CryptoEntryPoints& crypto = call.State().crypto;
  const std::string invalidText = ComMessage(kCertLoginInvalidReplyId);
  // A crypto module without this entry point is treated as holding one certificate.
  const bool doubleKey = crypto.is_double_cert_key != nullptr && crypto.is_double_cert_key() != 0;
  // Exchange has left the reader just after the message, so the next string is the renewed
  // material.
  const std::string renewed = call.Reply().GetString(false);
  if (doubleKey) {
    const DoubleCert cert = ReadDoubleCert(renewed, call.State().field_definitions, invalidText);
    std::array<char, kQvCryptErrorTextSize> error{};
    // The null test comes first, so a missing entry point counts as a failed write and is never
    // called.
    const bool written =
        crypto.write_double_cert != nullptr &&
        crypto.write_double_cert(cert.signing.data(), static_cast<int32_t>(cert.signing.size()),
                                 cert.encryption.data(),
                                 static_cast<int32_t>(cert.encryption.size()), cert.key.data(),
                                 static_cast<int32_t>(cert.key.size()), error.data()) != 0;
    throw TException(ComMessage(written ? kDoubleCertRenewedId : kWriteKeyFailedId));
  }
  const bool written = crypto.write_cert != nullptr &&
                       crypto.write_cert(renewed.data(), static_cast<int32_t>(renewed.size())) != 0;
  throw TException(ComMessage(written ? kCertRenewedId : kWriteKeyFailedId));
}

std::string UserNumberOf(const std::string& package, const TIni& table) {
  return LoginReplyUserNumber(package, IniFieldDefinitionView(table));
}

// Passes only after CertLogin has set the flag on the same thread state.
void RequireCertificateLogin(const ThreadGlobalData& state) {
  if (!state.certificate_login) throw TException(ComMessage(kNotCertificateLoginId));
}

}  // namespace

std::string CertLogin(ThreadGlobalData& state, const std::string& name, const std::string& data,
                      const std::string& recordText) {
  // Set before the channel check and the exchange, and not taken back here, so it stays set when
  // the log-in throws.
  state.certificate_login = true;
  CallContext call(state, kNoChannelCertLoginId);
  CHostPkgWriter packet(&call.Converter());
  PutSignedRecordRequest(call, packet, kCertLoginCode, kLoginInterface, name, data, recordText);
  const ReplyHead head = call.Exchange(packet, ComMessage(kCertLoginInvalidReplyId));
  if (head.returnCode < 0) throw TException(head.message);
  // Does not return, so the lines below run only for return code 0: -1 has already thrown the
  // host's message, and 1 ends in the renewal's text without changing the user number.
  if (head.returnCode > 0) WriteRenewedCertificates(call);
  const std::string reply = call.Reply().GetString(true);
  std::string text = ReplyToText(reply, IniFieldDefinitionView(state.field_definitions), false);
  // Assigned last, so a reply that cannot be turned into text leaves the previous user number in
  // place.
  state.user_number = UserNumberOf(reply, state.field_definitions);
  return text;
}

// Unlike the log-in, a positive return code is a refusal here too, and neither the user number nor
// the log-in flag changes.
std::string SetCertRelation(ThreadGlobalData& state, const std::string& name,
                            const std::string& data, const std::string& recordText) {
  CallContext call(state, kNoChannelCertRelationId);
  CHostPkgWriter packet(&call.Converter());
  PutSignedRecordRequest(call, packet, kCertRelationCode, kRelationInterface, name, data,
                         recordText);
  const ReplyHead head = call.Exchange(packet, ComMessage(kCertRelationInvalidReplyId));
  if (head.returnCode != 0) throw TException(head.message);
  return ReplyToText(call.Reply().GetString(true), IniFieldDefinitionView(state.field_definitions),
                     false);
}

void RenewCert(ThreadGlobalData& state, const std::string& name, const std::string& data,
               const std::string& renewalRequest) {
  // Built before the log-in check, so a thread that lacks both a channel and a certificate log-in
  // gets the channel's text.
  CallContext call(state, kNoChannelRenewCertId);
  RequireCertificateLogin(state);
  CHostPkgWriter packet(&call.Converter());
  packet.PutInt16(kRenewCertCode);
  packet.PutString(name, true);
  packet.PutInt32(static_cast<int>(renewalRequest.size()));
  packet.PutBytes(renewalRequest);
  const int64_t timeStamp = ServerClockMillis(state.clock_offset);
  // Signs the renewal bytes as the caller gave them, without conversion, since the same bytes were
  // put into the packet above.
  const std::string envelope = SignRequest(SignatureInputsOf(state, &call.Converter()),
                                           renewalRequest, timeStamp, kNoTransactionName);
  packet.PutInt64(timeStamp);
  packet.PutInt32(static_cast<int>(envelope.size()));
  packet.PutBytes(envelope);
  packet.PutInt32(static_cast<int>(data.size()));
  packet.PutBytes(data);
  const ReplyHead head = call.Exchange(packet, ComMessage(kRenewInvalidReplyId));
  if (head.returnCode != 0) throw TException(head.message);
  // Reached only once the host has accepted the renewal; a module without this entry point is
  // passed over.
  if (state.crypto.mark_cert_renewal != nullptr) state.crypto.mark_cert_renewal(1);
}

std::string NeedRenewCert(ThreadGlobalData& state, const std::string& name) {
  CallContext call(state, kNoChannelRenewCertId);
  RequireCertificateLogin(state);
  CHostPkgWriter packet(&call.Converter());
  packet.PutInt16(kNeedRenewCode);
  packet.PutString(name, true);
  const ReplyHead head = call.Exchange(packet, ComMessage(kRenewInvalidReplyId));
  if (head.returnCode != 0) throw TException(head.message);
  const IniFieldDefinitionView definitions(state.field_definitions);
  const CHostPkgOpr reply(call.Reply().GetString(true), definitions);
  reply.CheckError(std::string());
  const std::string status = reply.GetFieldValue(kStatusSection, kStatusField, 0, false);
  const FieldDefinition field =
      ParseFieldDefinition(definitions.Value(kStatusSection, kStatusField));
  // Cuts the status to its defined width: with a width of 1, "10" becomes "1", and a shorter
  // status comes back whole. A negative width is raised to 0 before the cast, which would
  // otherwise turn it into a huge count and keep the whole text.
  return status.substr(0, static_cast<size_t>(std::max(field.length, 0)));
}

// Hands back the reply's string as it came, without parsing it as a package.
std::string GetCert(ThreadGlobalData& state, const std::string& name) {
  CallContext call(state, kNoChannelGetCertId);
  CHostPkgWriter packet(&call.Converter());
  packet.PutInt16(kGetCertCode);
  packet.PutString(name, true);
  const ReplyHead head = call.Exchange(packet, ComMessage(kGetCertInvalidReplyId));
  if (head.returnCode != 0) throw TException(head.message);
  return call.Reply().GetString(false);
}

// Sends the same request as GetCert but reads the reply as a package of two certificates and a
// key. A reply that fails its check and a bad stated length give the same error text.
DoubleCert GetDoubleCert(ThreadGlobalData& state, const std::string& name) {
  CallContext call(state, kNoChannelGetCertId);
  CHostPkgWriter packet(&call.Converter());
  packet.PutInt16(kGetCertCode);
  packet.PutString(name, true);
  const std::string invalidText = ComMessage(kGetCertInvalidReplyId);
  const ReplyHead head = call.Exchange(packet, invalidText);
  if (head.returnCode != 0) throw TException(head.message);
  return ReadDoubleCert(call.Reply().GetString(false), state.field_definitions, invalidText);
}

}  // namespace qvcom
