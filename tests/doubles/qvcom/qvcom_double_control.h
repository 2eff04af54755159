/* The scripting contract of the QVCom double (libQVCom.so built from tests/doubles/qvcom/): the
 * double exports QvProcByOrdinal with every ordinal of qvcom/qvcom_ordinals.h and one more C
 * symbol, QvComDoubleControl, through which tests script it. C++ tests use the wrapper
 * qvtest::QvComDouble (tests/support/comm/qvcom_double_client.h) rather than this header.
 *
 * Model
 * - Every call of an entry (but 5, 21 and 28) is one exchange. It is recorded (entry name, key,
 *   mode code, request text, extra data, flag, calling thread, host and proxy) and answered by
 *   the next scripted step of its entry and key. The request text is InitCom's parameters,
 *   the request record text, data or text of the host entries, TestCom's data, the names of
 *   ReadSvrFiles, the data of DataToProperty and HttpCom, the renewal request of RenewCert, the
 *   second text of SendCom, the main thread id of InitThreadGlobalData.
 * - Entry names are the ordinal names: "InitCom", "UninitCom", "TestCom", "GetSvrDateTime",
 *   "GetSvrFile", "Com", "GetCert", "CertLogin", "SetCertRelation", "RenewCert", "SendCom",
 *   "HttpRequest", "HttpCom", "Comm", "DataToProperty", "PrepareDownloadList", "CofaceCom",
 *   "CommString", "ReadSvrFiles", "InitThreadGlobalData", "NeedRenewCert", "GetDoubleCert",
 *   "GetServerPublickey", "RequestUrl", "CommBinary", "GetSvrDateTimeParts", "GetSvrProperties".
 * - The key of an exchange: the interface name (Comm, CommBinary, CofaceCom, CommString, Com), the
 *   first text (SendCom), the file name (GetSvrFile, and each name of ReadSvrFiles), the URL as
 *   received (RequestUrl), the path (HttpCom, HttpRequest), the name (GetCert, GetDoubleCert,
 *   NeedRenewCert, RenewCert, CertLogin, SetCertRelation, GetSvrProperties), otherwise "".
 * - Steps of one entry and key are used in the order they were added; a step added with key "*"
 *   serves any key of its entry for which no step of its own is left. A sticky step is never
 *   used up: it answers every later exchange of its entry and key.
 * - An exchange without a step fails with "QVComDouble: nothing scripted for <entry> <key>",
 *   except the state entries, which succeed by default: InitCom, UninitCom, PrepareDownloadList,
 *   InitThreadGlobalData (see the channel rule), SendCom, RenewCert, GetSvrDateTime (the local
 *   clock) and GetSpeed (the scripted speed, 0 by default).
 * - Comm refuses code 2006 (false, no text) while another Comm runs, as the library does.
 * - Channel rule (off by default; kQvComDoubleRequireChannel turns it on): a host entry on a
 *   thread that has neither run InitCom nor copied a main thread's state fails with the entry's
 *   "QVCMnnn 通讯信道尚未建立!" text. InitThreadGlobalData always fails with
 *   "MainGlobalData not initialized." for an id on which neither InitCom ran nor the library was
 *   loaded.
 *
 * Step texts
 * - A reply step's text is the reply bytes. For GetDoubleCert it is three parts, for
 *   ReadSvrFiles steps one content per step; for GetSvrDateTime the decimal milliseconds; for
 *   NeedRenewCert the status text. Parts are written as a decimal length, ":" and that many bytes,
 *   one after the other (the wrapper does this).
 * - A failing step's text is the error text, cut to 255 bytes as the library cuts it. For
 *   RequestUrl and HttpRequest a step's number is the result code and its text the reply.
 * - kQvComDoubleNoReply: the entry succeeds without handing out a reply buffer (RequestUrl:
 *   no reply at all).
 *
 * Buffers: every buffer handed out is counted until it comes back through ordinal 5 or 28;
 * kQvComDoubleOpenBuffers reports the count.
 *
 * Threads: the control entry and every ordinal entry may be called from any thread; the double's
 * state is guarded by one lock, which is not held during a step's delay.
 */
#ifndef QV_TESTS_DOUBLES_QVCOM_DOUBLE_CONTROL_H_
#define QV_TESTS_DOUBLES_QVCOM_DOUBLE_CONTROL_H_

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum QvComDoubleCommandCode {
  /* Forgets steps, records, field definitions, hidden ordinals and the channel rule; the speed
   * becomes 0. Open buffers stay counted. */
  kQvComDoubleReset = 1,
  /* Adds a step: entry, key, text/textLength, number, flags, delayMs. */
  kQvComDoubleAddStep = 2,
  /* Result: the number of exchanges recorded. */
  kQvComDoubleRequestCount = 3,
  /* Hands record `number` to the sink: one call per field (kQvComDoubleField*). Result 1, or 0
   * when there is no such record. */
  kQvComDoubleGetRequest = 4,
  /* text: ordinals separated by ",", for which QvProcByOrdinal answers null from now on. */
  kQvComDoubleHideOrdinals = 5,
  /* key: definition name; text: "NAME:width" items joined by ";", in the definition's order. */
  kQvComDoubleDefineFields = 6,
  /* Result: buffers handed out and not yet given back. */
  kQvComDoubleOpenBuffers = 7,
  /* number: 1 turns the channel rule on, 0 off. */
  kQvComDoubleRequireChannel = 8,
  /* number: what GetSpeed answers. */
  kQvComDoubleSetSpeed = 9,
  /* Result: steps added and not yet used (sticky steps not counted). */
  kQvComDoublePendingSteps = 10,
  /* Result: calls of ordinal 5 or 28 with a buffer the double did not hand out (or twice). */
  kQvComDoubleBadFrees = 11
};

enum QvComDoubleStepFlags {
  kQvComDoubleFail = 1,   /* the exchange fails with the step's text */
  kQvComDoubleSticky = 2, /* the step answers every later exchange */
  kQvComDoubleNoReply = 4 /* success without a reply buffer */
};

enum QvComDoubleField {
  kQvComDoubleFieldEntry = 1,
  kQvComDoubleFieldKey = 2,
  kQvComDoubleFieldText = 3,   /* the request text or data (bytes) */
  kQvComDoubleFieldData = 4,   /* the second data: CofaceCom's prefix, the data of CertLogin,
                                  SetCertRelation, NeedRenewCert and RenewCert */
  kQvComDoubleFieldMode = 5,   /* decimal: the mode code, or the verb of the HTTP entries */
  kQvComDoubleFieldFlag = 6,   /* decimal: Comm's marker flag, GetSvrFile's convert flag,
                                  InitCom's certificate flag, HttpRequest's HTTPS flag */
  kQvComDoubleFieldThread = 7, /* decimal: the calling thread's id */
  kQvComDoubleFieldHost = 8,   /* the host of HttpCom, host ":" port of HttpRequest */
  kQvComDoubleFieldProxy = 9   /* the proxy text of HttpCom, HttpRequest and RequestUrl */
};

typedef void (*QvComDoubleSink)(void* context, int32_t field, const char* bytes, int32_t length);

typedef struct QvComDoubleCommand {
  int32_t command;
  const char* entry;
  const char* key;
  const char* text;
  int32_t textLength;
  int32_t number;
  int32_t flags;
  int32_t delayMs;
  QvComDoubleSink sink;
  void* sinkContext;
} QvComDoubleCommand;

/* Runs one command; the result as each command says, -1 for an unknown command or bad
 * arguments. Never raises. */
typedef int32_t (*QvComDoubleControlFn)(const QvComDoubleCommand* command);

#define QV_COM_DOUBLE_CONTROL_SYMBOL "QvComDoubleControl"

#ifdef __cplusplus
}
#endif

#endif /* QV_TESTS_DOUBLES_QVCOM_DOUBLE_CONTROL_H_ */
