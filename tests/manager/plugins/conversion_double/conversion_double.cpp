// A conversion plug-in for the binding's tests. The request (or response) text scripts it:
//   "big"     answers 1, asking for 5000 bytes of text and 10 of context (a response: 10 bytes),
//             then converts on the second call;
//   "twice"   answers 1 on every call;
//   "fail"    answers 2 with the error text "refused";
//   "silent"  answers 2 with no error text;
//   "throw"   throws;
//   other     converts: "[" + text + "]", context "ctx:" + text.
// The offered sizes are written in front of the converted text ("<size>/<context size>|").
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

void Put(char* buffer, int32_t size, const std::string& text) {
  std::strncpy(buffer, text.c_str(), static_cast<size_t>(size));
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int32_t RequestConversion(
    const char* request, char* converted, int32_t* converted_size, char* context,
    int32_t* context_size, char* error_text, int32_t error_text_size) {
  const std::string text = request;
  const std::string offered = std::to_string(*converted_size) + "/" + std::to_string(*context_size);
  if (text == "throw") throw std::runtime_error("boom");
  if (text == "fail") {
    Put(error_text, error_text_size - 1, "refused");
    return 2;
  }
  if (text == "silent") return 2;
  if (text == "twice" || (text == "big" && *converted_size < 5000)) {
    *converted_size = text == "big" ? 5000 : 100000;
    *context_size = 10;
    Put(error_text, error_text_size - 1, "still small");
    return 1;
  }
  Put(converted, *converted_size, offered + "|[" + text + "]");
  Put(context, *context_size, "ctx:" + text);
  return 0;
}

#ifndef CONVERSION_DOUBLE_REQUEST_ONLY
extern "C" __attribute__((visibility("default"))) int32_t RespondConversion(
    const char* response, const char* context, char* converted, int32_t* converted_size,
    char* error_text, int32_t error_text_size) {
  const std::string text = response;
  if (text == "fail") {
    Put(error_text, error_text_size - 1, "refused");
    return 2;
  }
  if (text == "big" && *converted_size > 10) {
    *converted_size = 10;
    return 1;
  }
  Put(converted, *converted_size,
      std::to_string(*converted_size) + "|" + text + "|" + std::string(context));
  return 0;
}
#endif
