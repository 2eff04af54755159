// TQVCom: the connection test, plain HTTP(S) requests, server files and the decoding of
// fixed-width host data.
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "framework/bindings/t_qv_com.h"
#include "framework/config/t_ini.h"
#include "framework/log/framework_log.h"
#include "framework/types/container_codec.h"
#include "framework/types/qv_property.h"
#include "framework/types/shared_constants.h"
#include "framework/types/t_exception.h"
#include "qvplatform/ascii.h"

namespace {

// Tests the connection, makes HTTP requests, fetches server files and decodes host data through
// the communication library. Failures are reported in two ways: the test, the HTTP calls and the
// decoding return false, while the server-file calls pass the library's error text to Raise. Data
// lengths are checked before they are narrowed to 32 bits in TestCom and HttpCom. Results are
// copied into the caller's objects only after the library has delivered them.
constexpr char kHttpsPortSuffix[] = ":443";

// A URL without scheme gets one: "https://" when its authority (the text before the first "/",
// "?" or "#") ends with the port 443, which is then dropped, else "http://". Text elsewhere in
// the URL that reads ":443" is not a port and is kept.
std::string WithScheme(const std::string& url) {
  if (platform::AsciiLower(url).rfind("http", 0) == 0) return url;
  const size_t end = url.find_first_of("/?#");
  const std::string authority = url.substr(0, end);
  const std::string rest = end == std::string::npos ? std::string() : url.substr(end);
  // sizeof counts the terminating zero, so the suffix length is 5 - 1 = 4.
  const size_t suffix = sizeof(kHttpsPortSuffix) - 1;
  if (authority.size() > suffix &&
      authority.compare(authority.size() - suffix, suffix, kHttpsPortSuffix) == 0) {
    return "https://" + authority.substr(0, authority.size() - suffix) + rest;
  }
  return "http://" + url;
}

}  // namespace

bool TQVCom::TestCom(const std::string& data) {
  TraceFunction("TestCom");
  // An absent entry or data too long for a 32-bit length gives false before the library is called.
  // The length test must precede the cast below.
  if (pTestCom == nullptr || !FitsLength(data)) return false;
  ErrorBuffer error;
  // The library's error text is dropped here; the caller learns only that the test failed.
  if (!pTestCom(data.data(), static_cast<int32_t>(data.size()), error.text)) return false;
  UpdateSpeed();
  return true;
}

bool TQVCom::RequestUrl(const std::string& url, const std::string& proxy, std::string& result) {
  TraceFunction("RequestURL");
  char* reply = nullptr;
  const int32_t code = pRequestUrl(WithScheme(url).c_str(), proxy.c_str(), &reply);
  // Without a reply, result keeps its old content. False alone therefore does not tell whether
  // result was replaced.
  if (reply == nullptr) return false;
  result = TakeText(reply);  // a reply that came with a failure code is kept too
  return code == kQvComHttpOk;
}

// Reports failure by returning false with a text in error and leaves result alone. On success
// error is not cleared, so callers must go by the return value.
bool TQVCom::HttpCom(int32_t verb, const std::string& host, const std::string& path,
                     const std::string& proxy, const std::string& data, std::string& result,
                     std::string& error) {
  TraceFunction("RequestHttp");
  if (pHttpCom == nullptr) {
    error = "the host communication library has no HttpCom (ordinal 20)";
    return false;
  }
  if (!FitsLength(data)) {
    error = "the data of an HTTP request exceeds 2 GiB";
    return false;
  }
  ErrorBuffer failure;
  char* reply = nullptr;
  uint32_t length = 0;
  // The library takes the proxy before the host and path, unlike this method's own parameter
  // order.
  if (!pHttpCom(verb, proxy.c_str(), host.c_str(), path.c_str(), data.data(),
                static_cast<int32_t>(data.size()), &reply, &length, failure.text)) {
    error = failure.Text();
    return false;
  }
  UpdateSpeed();
  result = TakeBuffer(reply, length);
  return true;
}

bool TQVCom::HttpCom(const std::string& host, const std::string& path, const std::string& proxy,
                     std::string& result, std::string& error) {
  // A GET request goes out with an empty body through the general overload.
  return HttpCom(kQvComVerbGet, host, path, proxy, std::string(), result, error);
}

void TQVCom::GetIni(const std::string& fileName, TIni& ini) {
  TraceFunction("GetIni");
  ErrorBuffer error;
  char* content = nullptr;
  uint32_t length = 0;
  // The 0 is the convert argument, so the file arrives as it does from GetFile with convert false.
  if (!pGetSvrFile(fileName.c_str(), &content, &length, 0, error.text)) Raise(error);
  UpdateSpeed();
  ini.LoadFromStream(TakeBuffer(content, length));
}

void TQVCom::GetFile(const std::string& fileName, std::string& content, bool convert) {
  TraceFunction("GetFile");
  ErrorBuffer error;
  char* buffer = nullptr;
  uint32_t length = 0;
  if (!pGetSvrFile(fileName.c_str(), &buffer, &length, convert ? 1 : 0, error.text)) {
    Raise(error);
  }
  UpdateSpeed();
  content = TakeBuffer(buffer, length);
}

// Fetches several files in one call and appends their contents in the order of names. An empty
// list returns false without calling the library.
bool TQVCom::ReadSvrFiles(const std::vector<std::string>& names,
                          std::vector<std::string>& contents) {
  TraceFunction("ReadSvrFiles");
  if (names.empty()) return false;
  const std::string joined = VectorToString(names, g_FieldSeparator, false);
  ErrorBuffer error;
  char** array = nullptr;
  if (!pReadSvrFiles(joined.c_str(), &array, error.text)) Raise(error);
  std::vector<std::string> files;
  files.reserve(names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    // A null array or a null entry becomes an empty string, so there is one result per name and
    // positions still match: for three names with the second entry null, the middle result is "".
    files.emplace_back(array != nullptr && array[i] != nullptr ? array[i] : "");
  }
  // The array is released only after its strings are copied, with the same count that was
  // requested.
  pFreeComBufferArray(array, static_cast<int32_t>(names.size()));
  // Contents already in the caller's vector stay in front of the new ones.
  contents.insert(contents.end(), files.begin(), files.end());
  return true;
}

bool TQVCom::DataToProperty(const std::string& data, const std::string& name,
                            std::map<std::string, std::string>& out) {
  TraceFunction("DataToProperty");
  char* text = nullptr;
  // The length is counted up to the first zero byte, so data holding "AB", a zero byte and "CD" is
  // passed with length 2.
  pDataToProperty(data.c_str(), static_cast<int32_t>(std::strlen(data.c_str())), name.c_str(),
                  &text);
  // A null text is the only failure sign of this entry; out is then left as it was.
  if (text == nullptr) return false;
  StringToMap(TakeText(text), out, g_FieldSeparator);
  return true;
}

bool TQVCom::DataToProperty(const std::string& data, const std::string& name, QVProperty& out) {
  TraceFunction("DataToProperty#2");
  char* text = nullptr;
  pDataToProperty(data.c_str(), static_cast<int32_t>(std::strlen(data.c_str())), name.c_str(),
                  &text);
  if (text == nullptr) return false;
  // The decoding is the same as in the map overload; only the parsing of the decoded text differs.
  out.FromString(QVString(TakeText(text)));
  return true;
}
