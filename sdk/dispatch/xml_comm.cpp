#include "sdk/dispatch/xml_comm.h"

#include <cstring>
#include <memory>

#include "framework/common/packet_messages.h"
#include "framework/packets/packet_encoding.h"
#include "framework/packets/packet_names.h"
#include "framework/packets/request_packet_reader.h"
#include "framework/packets/response_packet_writer.h"
#include "framework/types/str_util.h"
#include "framework/types/t_exception.h"
#include "sdk/dispatch/business_registry.h"
#include "sdk/dispatch/default_business.h"
#include "sdk/dispatch/error_translation.h"
#include "sdk/dispatch/legacy_functions.h"
#include "sdk/dispatch/message_buffer.h"
#include "sdk/dispatch/request_flow_engine.h"
#include "sdk/hostcall/result_buffer.h"

namespace {

using packet_names::kDataTypeField;
using packet_names::kDetailSection;
using packet_names::kErrorField;
using packet_names::kFunctionField;
using packet_names::kInfoSection;
using packet_names::kResultField;
using packet_names::kSummarySection;
constexpr char kRecordSeparator[] = " ;";

QVString Translated(const QVString& error) {
  return error.empty() ? error : TranslateErrorMessage(error, false);
}

// Data types "0" and "1": the fixed-argument function named by the request.
int RunLegacyRequest(const QVString& name, const QVIniPlus& request, QVIniPlus& response,
                     QVString& error) {
  QVProperty record = request.GetProperty(kSummarySection, 0);
  QVPropertyVector table = request.GetVecProperty(kDetailSection);
  const int result = CallLegacyFunction(name, record, table, error);
  if (!record.empty()) response.PutProperty(kSummarySection, record, 0);
  if (!table.empty()) response.SetVecProperty(kDetailSection, table);
  return result;
}

// Data type "2": the request's flow, else its manager, else DefaultBusiness.
int RunDefinedRequest(const QVString& name, QVIniPlus& request, QVIniPlus& response,
                      QVString& error) {
  RequestFlowEngine& engine = CurrentRequestFlowEngine();
  if (engine.EnsureDefinitionFile(name)) {
    return engine.RunRequestFlow(name, request, response, error, true);
  }
  CreateBusinessRegistry();
  BaseBusiness* manager = FindBusiness(name);
  if (manager == nullptr) manager = &TheDefaultBusiness();
  return manager->Execute(name, request, response, error);
}

// Reads the output of a legacy body as its row says.
void ReadLegacyOutput(LegacyOutput output, const LegacyCall& call, QVProperty& record,
                      QVPropertyVector& table) {
  const bool fromArray =
      output == LegacyOutput::kRecordFromArray || output == LegacyOutput::kTableFromArray;
  const char* source = fromArray ? call.resultArray : call.resultPointer;
  if (source == nullptr) return;
  // The array holds a zero-terminated text; the pointer's buffer its stated length.
  const QVString text = fromArray ? QVString(source, strnlen(source, kLegacyResultArraySize))
                                  : QVString(source, static_cast<size_t>(call.resultLength));
  if (output == LegacyOutput::kRecordFromPointer || output == LegacyOutput::kRecordFromArray) {
    record.FromString(text);
  } else {
    table.FromString(text);
  }
}

// Frees the buffer a body allocated with new[] into the call's resultPointer on every path out,
// also when the body or the reading of its output throws.
class ResultPointerOwner {
 public:
  explicit ResultPointerOwner(LegacyCall& call) : call_(call) {}
  ~ResultPointerOwner() { delete[] call_.resultPointer; }
  ResultPointerOwner(const ResultPointerOwner&) = delete;
  ResultPointerOwner& operator=(const ResultPointerOwner&) = delete;

 private:
  LegacyCall& call_;
};

// The array a body may write its output into. Zero-filled only where the output is read back from
// it (as a zero-terminated text); otherwise it is never read, and 64 KB of zeros on every call
// would cost time and flush the processor's data cache.
std::unique_ptr<char[]> NewResultArray(const LegacyFunction* function) {
  const bool readBack = function != nullptr && (function->output == LegacyOutput::kRecordFromArray ||
                                                function->output == LegacyOutput::kTableFromArray);
  if (readBack) return std::make_unique<char[]>(kLegacyResultArraySize);
  auto array = std::make_unique_for_overwrite<char[]>(kLegacyResultArraySize);
  array[0] = '\0';
  return array;
}

}  // namespace

int CallLegacyFunction(const QVString& name, QVProperty& record, QVPropertyVector& table,
                       QVString& error) {
  const LegacyFunction* function = FindLegacyFunction(name);
  auto message = std::make_unique<char[]>(kMessageBufferSize);
  auto resultArray = NewResultArray(function);
  LegacyCall call;
  const ResultPointerOwner resultPointer(call);
  call.argument = record.ToString(kRecordSeparator, false, true);
  call.detail = table.ToString("\r\n");
  call.message = message.get();
  call.resultArray = resultArray.get();
  record.clear();
  table.clear();

  int result = -9;
  if (function == nullptr) {
    CopyToMessageBuffer(call.message, TranslateErrorMessage("SDK0039", false));
  } else {
    result = InstalledLegacyBody(*function)(call);
    if (result == 0 && call.resultLength > 0) {
      ReadLegacyOutput(function->output, call, record, table);
    }
  }
  error = QVString(call.message);
  return result;
}

int XmlCommImpl(const char* request, char** result, int* resultLength, QVString& message) {
  message.clear();
  // *result and *resultLength are written only once a response exists.
  try {
    if (result == nullptr || resultLength == nullptr) {
      throw TException("[XmlComm] The result pointer or the result length is missing.");
    }
    QVIniPlus packet;
    int encoding = kPacketEncodingGbk;
    QVString readError;
    if (!ParseRequestXml(QVString(request), packet, encoding, readError, &RenderPacketMessage)) {
      throw TException(readError);
    }
    QVProperty info = packet.GetProperty(kInfoSection, 0);
    const QVString name = info.GetValue(kFunctionField);
    const QVString dataType = info.GetValue(kDataTypeField);

    QVIniPlus response;
    QVString error;
    int code = 0;
    if (dataType == "0" || dataType == "1") {
      code = RunLegacyRequest(name, packet, response, error);
    } else if (dataType == "2") {
      code = RunDefinedRequest(name, packet, response, error);
    }
    error = Translated(error);
    message = error;

    info[kResultField] = StrUtil::ToString(code);
    info[kErrorField] = error;
    response.PutProperty(kInfoSection, info, 0);
    const QVString xml =
        PacketToXml(response, encoding == kPacketEncodingBig5, encoding == kPacketEncodingUtf8);
    char* buffer = nullptr;
    const int length = NewResultBuffer(buffer, xml);
    *result = buffer;
    *resultLength = length;
    return 0;
  } catch (const TException& e) {
    message = e.GetMessage();
    return -9;
  }
}

int XmlCommImpl(const char* request, char** result, int* resultLength, char* message) {
  QVString text;
  const int code = XmlCommImpl(request, result, resultLength, text);
  CopyToMessageBuffer(message, text);
  return code;
}
