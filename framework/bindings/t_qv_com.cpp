// TQVCom: binding of the library's ordinals, the thread set-up, the speed and the helpers every
// operation shares.
#include "framework/bindings/t_qv_com.h"

#include <cstring>
#include <limits>
#include <string>

#include "framework/bindings/library_buffer.h"
#include "framework/bindings/ordinal_binder.h"
#include "framework/log/framework_log.h"
#include "framework/types/t_exception.h"
#include "qvplatform/log.h"
#include "qvplatform/threads.h"

TQVCom* g_QVCom = nullptr;

namespace {

constexpr char kMissingEntryId[] = "QVFR036";

}  // namespace

TQVCom::TQVCom(void* hQVCom) { Init(hQVCom); }

TQVCom::~TQVCom() = default;

void TQVCom::Init(void* hQVCom) {
  module_ = hQVCom;
  // Every lookup is made, then the missing required ones are judged; the entries found stay.
  OrdinalBinder binder(hQVCom);
  binder.Bind(kQvComOrdInitCom, pInitCom);
  binder.Bind(kQvComOrdUninitCom, pUninitCom);
  binder.Bind(kQvComOrdFreeComBuffer, pFreeComBuffer);
  // An optional entry may stay null, so code that uses it has to test it first. Entries bound with
  // Bind need no test once RequireAll has passed.
  binder.BindOptional(kQvComOrdTestCom, pTestCom);
  binder.Bind(kQvComOrdGetSvrDateTime, pGetSvrDateTime);
  binder.Bind(kQvComOrdGetSvrFile, pGetSvrFile);
  binder.Bind(kQvComOrdCom, pCom);
  binder.Bind(kQvComOrdGetCert, pGetCert);
  binder.Bind(kQvComOrdCertLogin, pCertLogin);
  binder.Bind(kQvComOrdSetCertRelation, pSetCertRelation);
  binder.Bind(kQvComOrdRenewCert, pRenewCert);
  binder.Bind(kQvComOrdSendCom, pSendCom);
  binder.Bind(kQvComOrdHttpRequest, pHttpRequest);
  binder.BindOptional(kQvComOrdHttpCom, pHttpCom);
  binder.Bind(kQvComOrdGetSpeed, pGetSpeed);
  binder.Bind(kQvComOrdComm, pComm);
  binder.Bind(kQvComOrdDataToProperty, pDataToProperty);
  binder.Bind(kQvComOrdPrepareDownloadList, pPrepareDownloadList);
  binder.Bind(kQvComOrdCofaceCom, pCofaceCom);
  binder.Bind(kQvComOrdCommString, pCommString);
  binder.Bind(kQvComOrdReadSvrFiles, pReadSvrFiles);
  binder.Bind(kQvComOrdFreeComBufferArray, pFreeComBufferArray);
  binder.Bind(kQvComOrdInitThreadGlobalData, pInitThreadGlobalData);
  binder.BindOptional(kQvComOrdNeedRenewCert, pNeedRenewCert);
  binder.BindOptional(kQvComOrdGetDoubleCert, pGetDoubleCert);
  binder.Bind(kQvComOrdGetServerPublickey, pGetServerPublickey);
  binder.Bind(kQvComOrdRequestUrl, pRequestUrl);
  // When this throws, the steps below are skipped: the main thread id and the option state keep
  // their earlier values, while module_ and the entries found are already the new ones.
  binder.RequireAll("the host communication library", kMissingEntryId);
  // Init has to run on the thread whose library state the others are to share, since
  // InitThreadGlobalData without an argument passes this id.
  mainThreadId_ = platform::CurrentThreadId();
  std::lock_guard<std::mutex> lock(optionLock_);
  dispAllField_.clear();
  // Makes the next reply completion read the option again instead of using a value from before the
  // rebinding.
  dispAllFieldRead_ = false;
}

void TQVCom::InitThreadGlobalData() {
  TraceFunction("InitThreadGlobalData");
  InitThreadGlobalData(mainThreadId_);
}

void TQVCom::InitThreadGlobalData(uint32_t mainThreadId) {
  TraceFunction("InitThreadGlobalData#2");
  ErrorBuffer error;
  // A false result means refusal, the reverse of QVBase's calls, where 0 is success.
  if (!pInitThreadGlobalData(mainThreadId, error.text)) Raise(error);
}

std::string TQVCom::GetSpeed() const {
  // Loaded once, so that both parts of the text come from one value even if another thread stores
  // a new speed meanwhile.
  const int32_t speed = speed_.load();
  if (speed < 0) return std::string();
  // The tenths are cut, not rounded: 12345 gives 12 and (345 - 45) / 100 = 3, so "12.3KB", and
  // 1999 gives "1.9KB".
  return std::to_string(speed / 1000) + "." + std::to_string((speed % 1000 - speed % 100) / 100) +
         "KB";
}

void TQVCom::Raise(const ErrorBuffer& error) { throw TException(error.Text()); }

// Stores the value that GetSpeed later formats without calling the library.
void TQVCom::UpdateSpeed() {
  TraceFunction("GetSpeed");
  speed_.store(pGetSpeed());
}

bool TQVCom::FitsLength(const std::string& data) {
  return data.size() <= static_cast<size_t>(std::numeric_limits<int32_t>::max());
}

int32_t TQVCom::DataLength(const std::string& data) {
  // A size of 2147483647 still passes; one byte more would not survive the cast below.
  if (!FitsLength(data)) throw TException("the data of a host call exceeds 2 GiB");
  return static_cast<int32_t>(data.size());
}

// The buffer is handed back during the call, so the caller must neither read it nor release it
// afterwards.
std::string TQVCom::TakeBuffer(char* buffer, size_t length) {
  return CopyAndRelease(buffer, length, pFreeComBuffer);
}

// Meant for replies without a length; data that may hold zero bytes needs TakeBuffer.
std::string TQVCom::TakeText(char* buffer) { return CopyTextAndRelease(buffer, pFreeComBuffer); }
