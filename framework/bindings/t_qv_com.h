// TQVCom: the framework's binding of the host communication library QVCom (libQVCom.so), bound
// by ordinal (qvcom/qvcom_ordinals.h) from a module that someone else loaded. It turns the
// library's calling style (a success flag, a caller's 256-byte error buffer, reply buffers that
// the library allocates and takes back through ordinals 5 and 28) into operations on the
// framework's strings, records and packets that report failure by TException or by a result.
//
// Sources: t_qv_com.cpp (binding, thread set-up, speed, the shared calling helpers),
// t_qv_com_host_calls.cpp (Comm, CofaceCom, CommString, Com, the request checks and the reply
// completion from the field definitions), t_qv_com_transfers.cpp (connection test, HTTP, server
// files, data decoding), t_qv_com_certificates.cpp (certificate operations).
//
// Every library buffer is copied at once and handed back; no operation keeps a pointer into
// library memory. The object owns neither the module nor the field-definition tables: the reply
// completion reads the module's one table g_mapFlddef (config/field_definition_table.h), which
// the request engine reads and the login refresh empties as well.
//
// Threads: the entry points and the main thread id are written only by the constructor and
// Init, before other threads use the object. The library keeps its state per thread, so a thread
// other than the one that ran InitCom calls InitThreadGlobalData first. The speed is atomic; the
// field-definition table guards itself and a completion works on a snapshot of it; the
// DispAllField value has a lock of its own (never held while calling the library).
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "framework/bindings/error_text_buffer.h"
#include "qvcom/qvcom_ordinals.h"

class QVIniPlus;
class QVProperty;
class QVString;
class TIni;
class TIniPlus;

class TQVCom {
 public:
  // Binds the module (Init); TException "QVFR036" when a required ordinal is missing. The module
  // is not freed.
  explicit TQVCom(void* hQVCom);
  virtual ~TQVCom();
  TQVCom(const TQVCom&) = delete;
  TQVCom& operator=(const TQVCom&) = delete;

  // Binds every ordinal of the contract but 9, 10 and 34; 7 (TestCom), 20 (HttpCom), 30
  // (NeedRenewCert) and 31 (GetDoubleCert) are optional and stay null when absent. On success
  // the calling thread becomes the main thread and the DispAllField value is emptied. Rebinding
  // an object to another module is allowed (before other threads use it).
  void Init(void* hQVCom);

  // The calling thread shares the library state of the main thread recorded by Init, or of the
  // given thread (on which InitCom ran). TException with the library's text on refusal
  // ("MainGlobalData not initialized." for an unknown id).
  void InitThreadGlobalData();
  void InitThreadGlobalData(uint32_t mainThreadId);

  // The last speed the library reported, as "<speed/1000>.<tenths>KB"; empty for a negative one.
  std::string GetSpeed() const;

  // ---- Host calls with record text (t_qv_com_host_calls.cpp) ----
  // Before anything is sent the request is checked: a field value with a byte outside legal host
  // text (IsLegalText), or holding the field separator " ;" or a line-break marker (which would
  // add fields or records to the transaction built from the record text), is refused with
  // TException (packets: "请求消息包含非法字符:" + the value for QVIniPlus, the error logged and
  // "请求消息包含非法字符！" for TIniPlus). After the host answered, the reply is completed from
  // the field definitions when the option DispAllField is "TRUE"; definitions that cannot be
  // read are logged and the reply is returned uncompleted.
  void Comm(int32_t mode, const QVString& interfaceName, const QVIniPlus& request,
            QVIniPlus& response);
  void Comm(int32_t mode, const std::string& interfaceName, const TIniPlus& request,
            TIniPlus& response);
  void Comm(int32_t mode, const std::string& interfaceName, const TIniPlus& request,
            TIniPlus& response, bool flag);
  // The core: the record text as it is (no check), the reply text completed as above.
  void Comm(int32_t mode, const QVString& interfaceName, const QVString& request,
            QVString& response, bool flag);
  // The request record text is checked for separators and markers (not for characters).
  void CofaceCom(int32_t mode, const QVString& interfaceName, const QVIniPlus& request,
                 const QVString& data, QVIniPlus& response);
  void CofaceCom(int32_t mode, const std::string& interfaceName, const TIniPlus& request,
                 const std::string& data, TIniPlus& response);
  // The reply by its length (zero bytes kept); true, or TException.
  bool CommString(int32_t mode, const std::string& interfaceName, const std::string& request,
                  std::string& result);
  // The data and the reply are bytes (zero bytes kept).
  void Com(int32_t mode, const std::string& interfaceName, const std::string& data,
           std::string& result);
  // Completes every record of every section that a field-definition table defines with the
  // defined fields it lacks (empty values; names beginning "PkgLen" skipped); sections named
  // "$...$" or blank are left alone. The text is always rewritten in the TIniPlus form.
  void AddNullFlddef(QVString& reply);
  // Loads FLDDEF.INI and SVRFLDDEF.INI of the property folder (SYS:LOCALFILE:PROPDIR) that exist
  // and are not loaded yet into g_mapFlddef; TException (QVFR040 and the path) for a file that
  // cannot be read.
  static void InitFlddefData();

  // ---- Connection test, HTTP, server files, data decoding (t_qv_com_transfers.cpp) ----
  // False when the host refuses or the library lacks ordinal 7; the cause is not reported.
  bool TestCom(const std::string& data);
  // A URL without "http" scheme gets "https://" when its authority names port 443 (the port is
  // then dropped), else "http://". False when no reply came or the library's code is not 0; a
  // reply that came is copied into result either way.
  bool RequestUrl(const std::string& url, const std::string& proxy, std::string& result);
  // False with the library's text in error (or a text naming ordinal 20 when the library lacks
  // it); never throws.
  bool HttpCom(int32_t verb, const std::string& host, const std::string& path,
               const std::string& proxy, const std::string& data, std::string& result,
               std::string& error);
  bool HttpCom(const std::string& host, const std::string& path, const std::string& proxy,
               std::string& result, std::string& error);
  void GetIni(const std::string& fileName, TIni& ini);
  void GetFile(const std::string& fileName, std::string& content, bool convert);
  // False for an empty list (the library is not called); else true or TException. Each content
  // is cut at its first zero byte.
  bool ReadSvrFiles(const std::vector<std::string>& names, std::vector<std::string>& contents);
  // False, out untouched, when the library knows no definition of that name.
  bool DataToProperty(const std::string& data, const std::string& name,
                      std::map<std::string, std::string>& out);
  bool DataToProperty(const std::string& data, const std::string& name, QVProperty& out);

  // ---- Certificate operations (t_qv_com_certificates.cpp) ----
  std::string GetCert(const std::string& name);
  // TException naming ordinal 31 when the library lacks it.
  bool GetDoubleCert(const std::string& name, std::string& signCert, std::string& encCert,
                     std::string& encKey);
  void CertLogin(const std::string& name, const std::string& data, const TIniPlus& request,
                 TIniPlus& response);
  void SetCertRelation(const std::string& name, const std::string& data, const TIniPlus& request,
                       TIniPlus& response);
  // The status text CETSTS; empty without calling the library when it lacks ordinal 30.
  std::string NeedRenewCert(const std::string& name);

  // Entry points, public as in the system's design: other code calls some of them directly
  // (pInitCom, pUninitCom, pGetSvrDateTime, pRenewCert, pGetServerPublickey, pFreeComBuffer).
  QvComGetSvrFileFn pGetSvrFile = nullptr;                      // 11
  QvComComFn pCom = nullptr;                                    // 13
  QvComTestComFn pTestCom = nullptr;                            // 7, optional
  QvComGetCertFn pGetCert = nullptr;                            // 14
  QvComGetDoubleCertFn pGetDoubleCert = nullptr;                // 31, optional
  QvComGetSpeedFn pGetSpeed = nullptr;                          // 21
  QvComCertLoginFn pCertLogin = nullptr;                        // 15
  QvComDataToPropertyFn pDataToProperty = nullptr;              // 23
  QvComInitComFn pInitCom = nullptr;                            // 1
  QvComUninitComFn pUninitCom = nullptr;                        // 2
  QvComGetSvrDateTimeFn pGetSvrDateTime = nullptr;              // 8
  QvComSendComFn pSendCom = nullptr;                            // 18
  QvComRenewCertFn pRenewCert = nullptr;                        // 17
  QvComNeedRenewCertFn pNeedRenewCert = nullptr;                // 30, optional
  QvComHttpRequestFn pHttpRequest = nullptr;                    // 19
  QvComHttpComFn pHttpCom = nullptr;                            // 20, optional
  QvComRequestUrlFn pRequestUrl = nullptr;                      // 33
  QvComFreeBufferFn pFreeComBuffer = nullptr;                   // 5
  QvComCommFn pComm = nullptr;                                  // 22
  QvComCertLoginFn pSetCertRelation = nullptr;                  // 16
  QvComPrepareDownloadListFn pPrepareDownloadList = nullptr;    // 24
  QvComCofaceComFn pCofaceCom = nullptr;                        // 25
  QvComCommStringFn pCommString = nullptr;                      // 26
  QvComReadSvrFilesFn pReadSvrFiles = nullptr;                  // 27
  QvComFreeBufferArrayFn pFreeComBufferArray = nullptr;         // 28
  QvComInitThreadGlobalDataFn pInitThreadGlobalData = nullptr;  // 29
  QvComGetServerPublickeyFn pGetServerPublickey = nullptr;      // 32

 private:
  // The library's text in a zero-filled 256-byte buffer.
  using ErrorBuffer = ErrorTextBuffer<kQvComErrorTextSize>;

  // TException with the library's text.
  [[noreturn]] static void Raise(const ErrorBuffer& error);
  // Whether the data's length fits the library's int32_t; DataLength raises TException when not.
  static bool FitsLength(const std::string& data);
  static int32_t DataLength(const std::string& data);
  // Reads the speed from the library.
  void UpdateSpeed();
  // Copies a reply (by its length, or up to its first zero byte) and hands it back.
  std::string TakeBuffer(char* buffer, size_t length);
  std::string TakeText(char* buffer);
  // The core of Comm after the reply arrived: reads the option when the table is empty or this
  // object has not read it yet, loads the tables when none is loaded, then completes the reply
  // when asked to. Failures of the tables are logged.
  void CompleteReply(QVString& reply);
  // The packet checks of the host calls.
  void CheckRequest(const QVIniPlus& request, bool characters);
  void CheckRequest(const TIniPlus& request, const std::string& text, bool characters);
  // CertLogin and SetCertRelation.
  void CertCall(QvComCertLoginFn entry, const std::string& name, const std::string& data,
                const TIniPlus& request, TIniPlus& response);

  uint32_t mainThreadId_ = 0;
  std::atomic<int32_t> speed_{0};
  void* module_ = nullptr;
  // The value of the option DispAllField and whether this object has read it.
  std::mutex optionLock_;
  std::string dispAllField_;
  bool dispAllFieldRead_ = false;
};

// The store key of the loaded library's handle, stored by whichever module loads it.
inline constexpr char kQvComHandleKey[] = "SYS:BASEDLL:QVCOM";

// The module's process-wide binding: created at module start on the handle stored under
// kQvComHandleKey, before other threads use it.
extern TQVCom* g_QVCom;
