// TQVPlugin: the binding of the conversion plug-in, a shared library in the installation's Plugin
// folder (named there by a plain file name, never by a path) exporting
//
//   int32_t RequestConversion(const char* request, char* converted, int32_t* convertedSize,
//                             char* context, int32_t* contextSize, char* errorText,
//                             int32_t errorTextSize);
//   int32_t RespondConversion(const char* response, const char* context, char* converted,
//                             int32_t* convertedSize, char* errorText, int32_t errorTextSize);
//
// Results: 0 success; 1 a buffer was too small and the size it needs was written into the size
// argument (one second call is made with buffers of that size); any other value a failure with a
// text in the error buffer. Every buffer is the manager's, zero-filled, one byte longer than the
// size given. Sizes a plug-in asks for are bounded (64 MiB): a larger one fails the request.
//
// The product name and file version of the library's version section identify it to the bank.
//
// Threads: the conversions run on the service threads at once, with no lock; the plug-in must be
// safe for that. A conversion that fails or throws raises TException with its text, so only its
// request fails.
#pragma once

#include <cstdint>
#include <string>

#include "framework/types/qv_string.h"
#include "manager/core/processing/request_routes.h"
#include "qvplatform/modules.h"

class TQVPlugin final : public manager::ConversionPlugin {
 public:
  using RequestConversionEntry = int32_t (*)(const char*, char*, int32_t*, char*, int32_t*, char*,
                                             int32_t);
  using RespondConversionEntry = int32_t (*)(const char*, const char*, char*, int32_t*, char*,
                                             int32_t);

  // Loads and binds the plug-in file of that plain name; raises TException ("[QVSdkManager]Load
  // " + path + " failed:" + the reason, or "SDKM179" when an export is missing).
  explicit TQVPlugin(const QVString& file_name);
  ~TQVPlugin() override;
  TQVPlugin(const TQVPlugin&) = delete;
  TQVPlugin& operator=(const TQVPlugin&) = delete;

  QVString GetProductName() const { return product_name_; }
  QVString GetFileVersion() const { return file_version_; }

  QVString RequestConversion(const QVString& request, QVString& context) override;
  QVString RespondConversion(const QVString& response, const QVString& context) override;

 private:
  QVString product_name_;
  QVString file_version_;
  RequestConversionEntry request_entry_ = nullptr;
  RespondConversionEntry respond_entry_ = nullptr;
  platform::ModuleHandle module_ = nullptr;
};
