/*
 * Runs a host transaction as admission, preparation, exchanges and reply conversion, and folds
 * failures into one returned text. Two frames differ in their stamping: StampedOnSuccess takes the
 * exchanges as a callable and stamps only when they report no error, while Paged stamps whatever
 * PagedExchanges came to. The caller's request is working storage: the transform, the rebuilding
 * for a continuation and the paging keys all write into it, so it must not be reused as if
 * unchanged. Admission comes before any of this, so a frequency refusal leaves both packets as
 * they were.
 */
#include "sdk/hostcall/host_call_wrappers.h"

#include <exception>
#include <string>

#include "framework/bindings/t_qv_com.h"
#include "framework/packets/request_field_check.h"
#include "framework/packets/transform_registry.h"
#include "framework/types/t_exception.h"
#include "sdk/hostcall/call_frequency.h"
#include "sdk/hostcall/exchange_bound.h"
#include "sdk/hostcall/host_call_definitions.h"

namespace {

// The text of a standard exception that is not a TException.
QVString StandardFailure(const std::exception& e) { return QVString("[EasyComm]") + e.what(); }

// Turns a missing process-wide object into a TException, which the wrappers' catch clauses return
// as text, instead of a null dereference. It is fetched anew for each exchange.
TQVCom& Com() {
  TQVCom* com = g_QVCom;
  if (com == nullptr) throw TException("SDK0191");
  return *com;
}

// A1: empty when the call may go on.
QVString AdmitFrequency(const QVString& code, bool check) {
  // Without the flag nothing is looked up, and the callers skip the stamp as well. With it, a
  // check that throws counts as a refusal: its text is returned and nothing is sent.
  if (!check) return QVString();
  try {
    return CheckCallFrequencyByCode(code);
  } catch (const TException& e) {
    return e.GetMessage();
  } catch (const std::exception& e) {
    return StandardFailure(e);
  }
}

// A2 and A3: the request transform (raising TException) and the field check's message.
QVString PrepareRequest(const QVString& code, QVIniPlus& request) {
  // The transform comes first, so the field check sees host values, and a request that the check
  // refuses stays transformed in the caller's packet. The exempt application skips the check but
  // not the transform.
  const InterfaceDefinitions& definitions = HostCallDefinitions();
  TransformRequestPacket(request, definitions);
  if (IsExemptApplication()) return QVString();
  return CheckRequestFields(definitions, code, request, true, "I");
}

// Only the first record of the section decides; the size test keeps the field from being read when
// the section has no record.
bool AsksToContinue(const QVIniPlus& exchange) {
  return exchange.GetSectionSize(kContinuationSection) > 0 &&
         exchange.GetField(kContinuationSection, kContinuationField, 0) == "Y";
}

// The request of a continued exchange: the exchange's records of the sections that the request
// had at the start, when it returned at least one record of them.
void RebuildRequest(QVIniPlus& request, const QVStringVector& sections, const QVIniPlus& exchange) {
  // Clearing first drops the sections that the exchange did not return. If it returned none of
  // them, the next exchange sends an empty request.
  request.clear();
  for (size_t i = 0; i < sections.size(); ++i) {
    const QVString& name = sections[i];
    if (exchange.GetSectionSize(name) > 0)
      request.SetVecProperty(name, exchange.GetVecProperty(name));
  }
}

QVString ContinuedExchanges(int mode, const QVString& code, QVIniPlus& request, QVIniPlus& reply) {
  const QVString refused = PrepareRequest(code, request);
  if (!refused.empty()) return refused;
  // Taken once, before any rebuilding, so that a section missing from one reply can come back
  // later. With A and B at the start and a first reply holding only A, the second request holds A;
  // if the second reply holds A and B, the third request holds both again.
  const QVStringVector sections = request.GetSectionNames();
  ExchangeBound bound(code);
  for (;;) {
    QVIniPlus exchange;
    Com().Comm(mode, code, request, exchange);
    const bool more = AsksToContinue(exchange);
    // Done only when another exchange follows, so after the last one the request still holds what
    // was sent.
    if (more) RebuildRequest(request, sections, exchange);
    reply.Add(exchange);
    if (!more) break;
    const QVString stop = bound.Continue();
    if (!stop.empty()) return stop;
  }
  // Conversion waits for the end of the loop because the continuation feeds the host's own values
  // back to it. PrepareRequest ran only once, so texts converted earlier would go out as display
  // values.
  TransformResponsePacket(reply, HostCallDefinitions());
  return QVString();
}

QVString OneExchange(int mode, const QVString& code, QVIniPlus& request, QVIniPlus& reply) {
  const QVString refused = PrepareRequest(code, request);
  if (!refused.empty()) return refused;
  Com().Comm(mode, code, request, reply);
  TransformResponsePacket(reply, HostCallDefinitions());
  return QVString();
}

// The continued and the single-exchange wrappers: A1, the exchanges, the stamp after success.
template <typename Exchanges>
QVString StampedOnSuccess(const QVString& code, bool check, Exchanges&& exchanges) {
  const QVString refusal = AdmitFrequency(code, check);
  if (!refusal.empty()) return refusal;
  try {
    const QVString error = exchanges();
    if (!error.empty()) return error;
    // Reached only without an error. An exception from the stamp itself is still returned as a
    // failure, although the reply is already filled.
    if (check) StampCallFrequencyByCode(code);
  } catch (const TException& e) {
    return e.GetMessage();
  } catch (const std::exception& e) {
    return StandardFailure(e);
  }
  return QVString();
}

struct PagingKeys {
  QVString section;
  QVString keyField;
  QVString secondKeyField;

  // Without a second key field, Write leaves it out and SecondKey gives empty text for both the
  // request and the page, so the progress comparison rests on the first key alone.
  bool HasSecond() const { return !secondKeyField.empty(); }

  void Write(QVIniPlus& request, const QVString& key, const QVString& secondKey) const {
    request.PutField(section, keyField, key, 0);
    if (HasSecond()) request.PutField(section, secondKeyField, secondKey, 0);
  }
  QVString Key(const QVIniPlus& packet) const { return packet.GetField(section, keyField, 0); }
  QVString SecondKey(const QVIniPlus& packet) const {
    return HasSecond() ? packet.GetField(section, secondKeyField, 0) : QVString();
  }
};

// The pages of EasyCommPaged (keyBeforeEachPage) and EasyCommPagedNext; the error text.
QVString PagedExchanges(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                        const PagingKeys& keys, bool keyBeforeEachPage) {
  const InterfaceDefinitions& definitions = HostCallDefinitions();
  ExchangeBound bound(code);
  QVString key;
  QVString secondKey;
  for (;;) {
    if (keyBeforeEachPage) keys.Write(request, key, secondKey);
    // Read before PrepareRequest can turn the keys into host values; the page's keys are read
    // after conversion, so display text is compared with display text. The zero byte joining each
    // pair keeps "AB" with "C" apart from "A" with "BC".
    const QVString sentKey = keys.Key(request);
    const QVString sentSecondKey = keys.SecondKey(request);
    // Needed for every page: the key written back comes from a converted page and has to become a
    // host value again.
    const QVString refused = PrepareRequest(code, request);
    if (!refused.empty()) return refused;
    QVIniPlus page;
    Com().Comm(COMM_MODE_NORMAL, code, request, page);
    TransformResponsePacket(page, definitions);
    reply.Add(page);
    // Tested after the page was appended, so the records of the closing page are kept. Pages whose
    // keys are "A", "B" and empty make three exchanges, and all three pages end up in the reply.
    if (page.GetSectionSize(keys.section) <= 0 || keys.Key(page).empty()) return QVString();
    key = keys.Key(page);
    secondKey = keys.SecondKey(page);
    // Both keys as one text, so that either of them changing counts as progress.
    const QVString stop = bound.Continue(sentKey + '\0' + sentSecondKey, key + '\0' + secondKey);
    if (!stop.empty()) return stop;
    // Follows the bound check, so a call stopped there leaves the last sent key in the request,
    // not the new one.
    if (!keyBeforeEachPage) keys.Write(request, key, secondKey);
  }
}

QVString Paged(const QVString& code, QVIniPlus& request, QVIniPlus& reply, const PagingKeys& keys,
               bool check, bool keyBeforeEachPage) {
  const QVString refusal = AdmitFrequency(code, check);
  if (!refusal.empty()) return refusal;
  QVString error;
  try {
    // The catch clauses only record the text, so control still reaches the stamp when a later page
    // fails.
    error = PagedExchanges(code, request, reply, keys, keyBeforeEachPage);
  } catch (const TException& e) {
    error = e.GetMessage();
  } catch (const std::exception& e) {
    error = StandardFailure(e);
  }
  if (check) {
    try {
      StampCallFrequencyByCode(code);
    } catch (const std::exception& e) {
      // The first failure wins: a stamp that fails is reported only when the pages themselves went
      // through.
      if (error.empty()) error = StandardFailure(e);
    }
  }
  return error;
}

}  // namespace

QVString EasyCommMode(int mode, const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                      bool check) {
  // The lambda may capture by reference because StampedOnSuccess runs it before returning and does
  // not keep it.
  return StampedOnSuccess(code, check,
                          [&] { return ContinuedExchanges(mode, code, request, reply); });
}

QVString EasyComm(const QVString& code, QVIniPlus& request, QVIniPlus& reply, bool check) {
  return EasyCommMode(COMM_MODE_NORMAL, code, request, reply, check);
}

QVString EasyCommOnceMode(int mode, const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                          bool check) {
  return StampedOnSuccess(code, check, [&] { return OneExchange(mode, code, request, reply); });
}

QVString EasyCommOnce(const QVString& code, QVIniPlus& request, QVIniPlus& reply, bool check) {
  return EasyCommOnceMode(COMM_MODE_NORMAL, code, request, reply, check);
}

QVString EasyCommPaged(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                       const QVString& section, const QVString& keyField,
                       const QVString& secondKeyField, bool check) {
  return Paged(code, request, reply, {section, keyField, secondKeyField}, check, true);
}

QVString EasyCommPagedNext(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                           const QVString& section, const QVString& keyField,
                           const QVString& secondKeyField, bool check) {
  return Paged(code, request, reply, {section, keyField, secondKeyField}, check, false);
}
