/* The ordinal contract of libQVCom.so, the host communication library: the number and the
 * signature of every entry that the system's modules bind by ordinal through QvProcByOrdinal.
 * Used by the library itself, by the framework's binding TQVCom and by the library's test
 * doubles, so that all of them agree on one table. Plain C, fixed-width types only.
 *
 * Conventions of every entry (unless its line below says otherwise):
 * - A result of type int32_t named "flag" is 1 on success and 0 on failure. On failure the entry
 *   writes its error text, at most 255 bytes and a zero byte, into the caller's error buffer of
 *   kQvComErrorTextSize bytes (into the calling thread's own buffer when the caller passes null,
 *   where the entry allows it). QVCom's own texts are "QVCM" and three digits, a blank and a
 *   text; a rejected transaction carries the host's message.
 * - Lengths are int32_t or uint32_t as listed; a negative length is refused.
 * - Every reply, content or text handed out through a char** is a new buffer of its length plus
 *   one byte, zero-filled behind the content, that belongs to the caller and is given back
 *   through QvComFreeBuffer (ordinal 5); the array of ordinal 27 through QvComFreeBufferArray
 *   (ordinal 28). Whatever a char** points to on entry is ignored (never written into, never
 *   freed): a success always stores a fresh buffer there, a failure leaves it as it was.
 * - State is per thread: InitCom makes the calling thread a main thread; any other thread copies
 *   a main thread's state with InitThreadGlobalData before its first host call.
 * - No entry lets an exception escape.
 */
#ifndef QVCOM_QVCOM_ORDINALS_H_
#define QVCOM_QVCOM_ORDINALS_H_

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The section of a fixed-width reply's record text that carries the host's continuation flag:
 * one record whose field holds "Y" while more pages follow. */
#define QVCOM_CONTINUATION_SECTION "CLTDALCOD"
#define QVCOM_CONTINUATION_FIELD "DALCOD"

/* Buffer sizes that callers allocate and the library respects. */
enum {
  kQvComErrorTextSize = 256,     /* error buffers of every entry */
  kQvComRenewStatusSize = 256,   /* result buffer of ordinal 30 */
  kQvComErrorTextMaxLength = 255 /* longest error text written */
};

/* Verbs of ordinals 19 and 20, an index into the library's verb list. */
enum {
  kQvComVerbPost = 0,
  kQvComVerbGet = 1,
  kQvComVerbHead = 2,
  kQvComVerbPut = 3,
  kQvComVerbLink = 4,
  kQvComVerbDelete = 5,
  kQvComVerbUnlink = 6
};

/* Result codes of ordinals 19 and 33. */
enum { kQvComHttpOk = 0, kQvComHttpFailed = 1, kQvComHttpInvalidArguments = 2 };

/* Ordinal numbers. 3, 4, 6 and 12 are not exported; 9, 10 and 34 are exported but not bound by
 * the framework. */
enum {
  kQvComOrdInitCom = 1,
  kQvComOrdUninitCom = 2,
  kQvComOrdFreeComBuffer = 5,
  kQvComOrdTestCom = 7,
  kQvComOrdGetSvrDateTime = 8,
  kQvComOrdGetSvrDateTimeParts = 9,
  kQvComOrdGetSvrProperties = 10,
  kQvComOrdGetSvrFile = 11,
  kQvComOrdCom = 13,
  kQvComOrdGetCert = 14,
  kQvComOrdCertLogin = 15,
  kQvComOrdSetCertRelation = 16,
  kQvComOrdRenewCert = 17,
  kQvComOrdSendCom = 18,
  kQvComOrdHttpRequest = 19,
  kQvComOrdHttpCom = 20,
  kQvComOrdGetSpeed = 21,
  kQvComOrdComm = 22,
  kQvComOrdDataToProperty = 23,
  kQvComOrdPrepareDownloadList = 24,
  kQvComOrdCofaceCom = 25,
  kQvComOrdCommString = 26,
  kQvComOrdReadSvrFiles = 27,
  kQvComOrdFreeComBufferArray = 28,
  kQvComOrdInitThreadGlobalData = 29,
  kQvComOrdNeedRenewCert = 30,
  kQvComOrdGetDoubleCert = 31,
  kQvComOrdGetServerPublickey = 32,
  kQvComOrdRequestUrl = 33,
  kQvComOrdCommBinary = 34,
  kQvComOrdLast = 34
};

/* 1: sets up the calling thread's state, host list, channel, field definitions and server time.
 * params: pairs of key "=" value, each ended by " ;" (APPNAM, URL, Language, InstallPath,
 * Version, Proxy, ZRTHost0). cryptModule: the loaded crypto library. */
typedef int32_t (*QvComInitComFn)(void* cryptModule, int32_t certificateLogin, const char* params,
                                  char* error);
/* 2: drops the calling thread's channel, converter and properties; clears user number and
 * certificate login. */
typedef void (*QvComUninitComFn)(void);
/* 5: frees one buffer of the library; null is ignored. Result 0. */
typedef int32_t (*QvComFreeBufferFn)(char* buffer);
/* 7: host transaction 4205 carrying the data; flag. */
typedef int32_t (*QvComTestComFn)(const char* data, int32_t length, char* error);
/* 8: server time in milliseconds; flag, no error text. */
typedef int32_t (*QvComGetSvrDateTimeFn)(int64_t* serverTime);
/* 9: server date and time in parts; flag, no error text. */
typedef int32_t (*QvComGetSvrDateTimePartsFn)(int32_t* year, int32_t* month, int32_t* day,
                                              int32_t* hour, int32_t* minute, int32_t* second);
/* 10: server properties of a name as lines key "=" value CR LF; flag. */
typedef int32_t (*QvComGetSvrPropertiesFn)(const char* name, char** text, char* error);
/* 11: host transaction 4106; the file's content (convert: the library's code conversion). */
typedef int32_t (*QvComGetSvrFileFn)(const char* fileName, char** content, uint32_t* length,
                                     int32_t convert, char* error);
/* 13: host transaction with mode as its code; data may hold zero bytes. */
typedef int32_t (*QvComComFn)(int32_t mode, const char* interfaceName, const char* data,
                              int32_t length, char** reply, uint32_t* replyLength, char* error);
/* 14: host transaction 2018; the certificate bytes. */
typedef int32_t (*QvComGetCertFn)(const char* name, char** certificate, uint32_t* length,
                                  char* error);
/* 15 and 16: host transactions 2015 (NTUSRLGN) and 2016 (NTSETRLT); request and reply are record
 * text. */
typedef int32_t (*QvComCertLoginFn)(const char* name, const char* data, int32_t length,
                                    const char* request, char** reply, char* error);
/* 17: host transaction 2017, the certificate renewal request. */
typedef int32_t (*QvComRenewCertFn)(const char* name, const char* data, int32_t length,
                                    int32_t renewalLength, const char* renewalRequest, char* error);
/* 18: host call whose reply carries only a return code. */
typedef int32_t (*QvComSendComFn)(int32_t mode, const char* first, const char* second, char* error);
/* 19: raw HTTP(S) request, 60000 ms; result kQvComHttp*. */
typedef int32_t (*QvComHttpRequestFn)(int32_t https, int32_t verb, const char* proxy,
                                      const char* host, const char* port, const char* path,
                                      const char* data, int32_t length, char** reply,
                                      uint32_t* replyLength);
/* 20: HTTP(S) request to host[":" port] (HTTPS exactly for port 443, the default), 5000 ms;
 * flag; a failure text "QVCM159 ..." may carry the failed response's body. */
typedef int32_t (*QvComHttpComFn)(int32_t verb, const char* proxy, const char* host,
                                  const char* path, const char* data, int32_t length, char** reply,
                                  uint32_t* replyLength, char* error);
/* 21: the last transfer speed; the library answers 0. */
typedef int32_t (*QvComGetSpeedFn)(void);
/* 22: fixed-width host call: the request record text (read with markerFlag as
 * TIniPlus::LoadStream takes it) packed by the field definitions, the reply as record text. */
typedef int32_t (*QvComCommFn)(int32_t mode, const char* interfaceName, const char* request,
                               char** reply, char* error, int32_t markerFlag);
/* 23: the data cut by the fixed-width definition of interfaceName into property-list text
 * (name "=" value pairs joined by " ;"); *text becomes null when there is no such definition.
 * length is not read. */
typedef void (*QvComDataToPropertyFn)(const char* data, int32_t length, const char* interfaceName,
                                      char** text);
/* 24: builds the download list of property files after login. */
typedef int32_t (*QvComPrepareDownloadListFn)(char* error);
/* 25: fixed-width host call with prefix data in front of the packed request. */
typedef int32_t (*QvComCofaceComFn)(int32_t mode, const char* interfaceName, const char* request,
                                    const char* prefix, char** reply, char* error);
/* 26: protected text call; the reply by its length (zero bytes kept). */
typedef int32_t (*QvComCommStringFn)(int32_t mode, const char* interfaceName, const char* text,
                                     char** reply, uint32_t* replyLength, char* error);
/* 27: names joined by " ;"; a new array of one zero-terminated content per name. */
typedef int32_t (*QvComReadSvrFilesFn)(const char* names, char*** contents, char* error);
/* 28: frees count buffers of the array (nulls skipped) and the array. Result 0. */
typedef int32_t (*QvComFreeBufferArrayFn)(char** buffers, int32_t count);
/* 29: the calling thread shares the state of a main thread; "MainGlobalData not initialized."
 * when no state is registered under that id. */
typedef int32_t (*QvComInitThreadGlobalDataFn)(uint32_t mainThreadId, char* error);
/* 30: host transaction 2019; the status CETSTS copied into result (kQvComRenewStatusSize). */
typedef int32_t (*QvComNeedRenewCertFn)(const char* name, const char* data, int32_t length,
                                        char* result, char* error);
/* 31: host transaction 2018; signing certificate, encryption certificate, encryption key. */
typedef int32_t (*QvComGetDoubleCertFn)(const char* name, char** signCert, int32_t* signLength,
                                        char** encCert, uint32_t* encLength, char** encKey,
                                        int32_t* keyLength, char* error);
/* 32: host transaction 4241; the server's public key. */
typedef int32_t (*QvComGetServerPublickeyFn)(char** key, uint32_t* length, char* error);
/* 33: GET of an "http" or "https" URL, 5000 ms; result kQvComHttp*; the reply (also a failure
 * text) in a new buffer. proxy: "NONEPROXY", "PROXYAUTO" (also empty) or host;port;password. */
typedef int32_t (*QvComRequestUrlFn)(const char* url, const char* proxy, char** reply);
/* 34: binary-safe twin of 22. */
typedef int32_t (*QvComCommBinaryFn)(int32_t mode, const char* interfaceName, const char* request,
                                     char** reply, char* error, int32_t markerFlag, int32_t base64);

/* The one symbol the library exports by name: the entry of an ordinal, or null. */
typedef void* (*QvComProcByOrdinalFn)(unsigned ordinal);

#ifdef __cplusplus
}
#endif

#endif /* QVCOM_QVCOM_ORDINALS_H_ */
