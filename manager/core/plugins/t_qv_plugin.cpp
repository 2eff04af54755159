/*
 * Loads a conversion plug-in and runs its two entry points on buffers that the manager owns. The
 * constructor resolves the path, loads the module and looks up both exports; the module stays
 * loaded until the destructor, so the entry pointers remain callable for the object's life. Each
 * conversion first offers buffers of an estimated size and, on result 1, calls once more with the
 * sizes the plug-in wrote back. The request conversion gives out a context text, which the
 * response conversion takes as input.
 */
#include "manager/core/plugins/t_qv_plugin.h"

#include <algorithm>
#include <vector>

#include "framework/bindings/plugin_loader.h"
#include "framework/types/t_exception.h"
#include "framework/files/module_version.h"

namespace {

constexpr int32_t kSmallestRequestOffer = 2048;
constexpr int32_t kFirstContextSize = 1023;
constexpr int32_t kSmallestContextOffer = 1024;
constexpr int32_t kResponseMargin = 2048;
constexpr int32_t kSmallestResponseOffer = 4096;
constexpr int32_t kErrorTextSize = 256;
constexpr int32_t kLargestBuffer = 64 << 20;

// A zero-filled buffer of size + 1 bytes, read up to its first zero byte.
class TextBuffer {
 public:
  // The extra byte is not part of the size told to the plug-in, so a text that fills the whole
  // size still ends in a zero.
  explicit TextBuffer(int32_t size) : bytes_(static_cast<size_t>(size) + 1, '\0'), size_(size) {}
  char* data() { return bytes_.data(); }
  // Hands out the address of the member, because the plug-in reads the capacity there and, on
  // result 1, overwrites it with the size it needs.
  int32_t* size() { return &size_; }
  QVString Text() const { return QVString(bytes_.data()); }

 private:
  std::vector<char> bytes_;
  int32_t size_;
};

// A size the plug-in asks for, refused when it is not usable.
int32_t AskedSize(int32_t size, const char* call) {
  // The negative case is refused because the size is later cast to size_t for the allocation. Zero
  // passes.
  if (size < 0 || size > kLargestBuffer) {
    throw TException(std::string(call) + ": the plug-in asked for " + std::to_string(size) +
                     " bytes.");
  }
  return size;
}

// Runs one call of the plug-in; whatever it throws becomes the call's TException.
template <typename Call>
int32_t Guarded(const char* name, Call call) {
  try {
    return call();
  } catch (const std::exception& e) {
    throw TException(std::string(name) + " Exception:" + e.what());
  } catch (...) {
    throw TException(std::string(name) + " unknown Exception.");
  }
}

}  // namespace

TQVPlugin::TQVPlugin(const QVString& file_name) {
  std::string path;
  try {
    path = PluginFolderFile(file_name);
  } catch (const TException& e) {
    throw TException("[QVSdkManager]Load Plugin\\" + file_name + " failed:" + e.GetMessage());
  }
  module_ = platform::LoadModule(path);
  if (module_ == nullptr) {
    throw TException("[QVSdkManager]Load " + path + " failed:" + platform::LastModuleError().text);
  }
  CModuleVersion version;
  // A library whose version section cannot be loaded is still accepted; both texts then stay
  // empty.
  if (version.Load(path.c_str())) {
    product_name_ = version.GetValue("ProductName");
    file_version_ = version.GetValue("FileVersion");
  }
  request_entry_ =
      reinterpret_cast<RequestConversionEntry>(platform::BindByName(module_, "RequestConversion"));
  respond_entry_ =
      reinterpret_cast<RespondConversionEntry>(platform::BindByName(module_, "RespondConversion"));
  // The destructor does not run when a constructor throws, so the module has to be released here.
  if (request_entry_ == nullptr || respond_entry_ == nullptr) {
    platform::FreeModule(module_);
    module_ = nullptr;
    throw TException("SDKM179");
  }
}

TQVPlugin::~TQVPlugin() {
  if (module_ != nullptr) {
    platform::FreeModule(module_);
  }
}

QVString TQVPlugin::RequestConversion(const QVString& request, QVString& context) {
  constexpr char kName[] = "RequestConversion";
  // A request of 500 bytes is offered 2048, one of 5000 bytes is offered 5000.
  int32_t size = std::max<int32_t>(static_cast<int32_t>(request.size()), kSmallestRequestOffer);
  TextBuffer converted(size);
  TextBuffer context_buffer(kFirstContextSize);
  // One less than the size told to the plug-in, as TextBuffer adds a byte: 255 + 1 gives exactly
  // 256.
  TextBuffer error(kErrorTextSize - 1);
  int32_t result = Guarded(kName, [&] {
    return request_entry_(request.c_str(), converted.data(), converted.size(),
                          context_buffer.data(), context_buffer.size(), error.data(),
                          kErrorTextSize);
  });
  // The caller's context is assigned only on success, so a failed conversion leaves it as it was.
  if (result == 0) {
    context = context_buffer.Text();
    return converted.Text();
  }
  if (result == 1) {
    // Both sizes are taken again, even if only one buffer was too small. A context size the
    // plug-in left at 1023 simply becomes 1024.
    size = std::max(AskedSize(*converted.size(), kName), kSmallestRequestOffer);
    const int32_t context_size =
        std::max(AskedSize(*context_buffer.size(), kName), kSmallestContextOffer);
    TextBuffer converted_again(size);
    TextBuffer context_again(context_size);
    result = Guarded(kName, [&] {
      return request_entry_(request.c_str(), converted_again.data(), converted_again.size(),
                            context_again.data(), context_again.size(), error.data(),
                            kErrorTextSize);
    });
    if (result == 0) {
      context = context_again.Text();
      return converted_again.Text();
    }
  }
  // Also reached when the second call returns 1 again, as there is no third. Both calls share the
  // error buffer.
  throw TException(error.Text());
}

QVString TQVPlugin::RespondConversion(const QVString& response, const QVString& context) {
  constexpr char kName[] = "RespondConversion";
  // Computed in 64 bits so that the margin cannot overflow, and capped before narrowing. A
  // response of 1000 bytes gives 3048, raised to 4096; one of 10000 gives 12048.
  const int64_t offer = std::max<int64_t>(static_cast<int64_t>(response.size()) + kResponseMargin,
                                          kSmallestResponseOffer);
  TextBuffer converted(static_cast<int32_t>(std::min<int64_t>(offer, kLargestBuffer)));
  TextBuffer error(kErrorTextSize - 1);
  int32_t result = Guarded(kName, [&] {
    return respond_entry_(response.c_str(), context.c_str(), converted.data(), converted.size(),
                          error.data(), kErrorTextSize);
  });
  if (result == 0) {
    return converted.Text();
  }
  if (result == 1) {
    // Unlike in the request conversion, no minimum applies: the buffer gets the size asked for.
    TextBuffer converted_again(AskedSize(*converted.size(), kName));
    result = Guarded(kName, [&] {
      return respond_entry_(response.c_str(), context.c_str(), converted_again.data(),
                            converted_again.size(), error.data(), kErrorTextSize);
    });
    if (result == 0) {
      return converted_again.Text();
    }
  }
  throw TException(error.Text());
}
