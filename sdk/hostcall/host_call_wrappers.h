// The host-call wrappers: the road by which the business managers send a host transaction and get
// its reply. One call, in this order:
//   A1. with the check flag, the call-frequency check of the calling thread's user for the
//       transaction code (a refusal is returned at once: nothing sent, nothing changed, no stamp);
//   A2. the request's display values become host values (TransformRequestPacket);
//   A3. unless the application name is exactly "QuayView", the request's input interfaces are
//       checked (CheckRequestFields with the transaction code as request id, direction "I");
//   then the exchange with the bank through the process-wide TQVCom, the continuation or the
//   paging, the reply's host values turned into display texts (TransformResponsePacket) and, with
//   the check flag, the frequency stamp.
//
// - EasyCommMode (the caller's mode) and EasyComm (2002): exchanges continued while the reply's
//   CLTDALCOD.DALCOD is "Y"; stamped after success.
// - EasyCommOnceMode (the caller's mode) and EasyCommOnce (2002): one exchange whose reply
//   replaces the caller's; stamped after success.
// - EasyCommPaged (2002): one exchange per page, the key written into the request before each
//   one (empty before the first); stamped however the call ended once the check passed.
// - EasyCommPagedNext (2002): as EasyCommPaged, but the first exchange sends the caller's keys
//   and each page's keys are written after it.
//
// Continuation: each exchange's reply is appended to the caller's reply (QVIniPlus::Add, the
// CLTDALCOD section too); before a continued exchange the request is rebuilt from the reply's
// records of the sections the request had at the start. The reply is converted once at the end,
// including what the caller put into it before.
//
// Paging: every page is converted and appended; the paging ends when the page lacks the section,
// the section holds no record or its first record's key field is empty.
//
// Bounds: one call makes at most HostCallExchangeLimit() exchanges (the setting
// "HostCallExchangeLimit", 10,000 by default); a host that still asks for more ends the call with
// ExchangeLimitMessage. A page whose resume key (with the second key, when one is named) equals
// the one just sent ends the call with RepeatedKeyMessage. Both count as failures: the continued
// wrappers return them like a TException (reply as received so far, no conversion, no stamp), the
// paged ones like a failed field check (pages received stay, the stamp follows).
//
// Results: empty text on success, otherwise the text to report: the frequency refusal, the field
// check's message id, the text of a TException (QVCom's error text, an illegal character), or
// one of the bound messages above. No wrapper raises: any other standard exception is returned as
// "[EasyComm]" followed by its text.
//
// Threads: no state between calls and no lock of their own; calls on different threads share the
// process-wide TQVCom (g_QVCom), the definitions source and the store.
#pragma once

#include <cstdint>

#include "framework/config/qv_ini_plus.h"
#include "framework/types/qv_string.h"
#include "qvcom/qvcom_ordinals.h"
#include "sdk/hostcall/exchange_bound.h"

// Host-call modes.
inline constexpr int COMM_MODE_NORMAL = 2002;
inline constexpr int COMM_MODE_CERT = 2008;
inline constexpr int COMM_MODE_SWIFT_PACKAGE_TEXT = 2011;

// The continuation signal of a reply, as the host communication library writes it.
inline constexpr char kContinuationSection[] = QVCOM_CONTINUATION_SECTION;
inline constexpr char kContinuationField[] = QVCOM_CONTINUATION_FIELD;

QVString EasyComm(const QVString& code, QVIniPlus& request, QVIniPlus& reply, bool check);
QVString EasyCommMode(int mode, const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                      bool check);
QVString EasyCommOnce(const QVString& code, QVIniPlus& request, QVIniPlus& reply, bool check);
QVString EasyCommOnceMode(int mode, const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                          bool check);
// secondKeyField: empty text for none.
QVString EasyCommPaged(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                       const QVString& section, const QVString& keyField,
                       const QVString& secondKeyField, bool check);
QVString EasyCommPagedNext(const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                           const QVString& section, const QVString& keyField,
                           const QVString& secondKeyField, bool check);
