#include "common/language_layer.h"

#include <mutex>
#include <utility>

#include "types/t_exception.h"

namespace {

// The layer of a module whose resources are not set up: no charset is known.
class NoLanguageLayer final : public LanguageLayer {
 public:
  int CurrentCharset() override { throw Failure(); }
  std::string TextInCurrentCharset(const std::string&) override { throw Failure(); }
  std::string CurrentMessageText(const std::string&, bool) override { throw Failure(); }
  std::string Big5ToGbText(const std::string&) override { throw Failure(); }

 private:
  static TException Failure() { return TException("Get current charset failed."); }
};

std::mutex g_layerMutex;

std::shared_ptr<LanguageLayer>& Installed() {
  static std::shared_ptr<LanguageLayer> layer = std::make_shared<NoLanguageLayer>();
  return layer;
}

}  // namespace

std::shared_ptr<LanguageLayer> InstallLanguageLayer(std::shared_ptr<LanguageLayer> layer) {
  if (!layer) layer = std::make_shared<NoLanguageLayer>();
  std::lock_guard<std::mutex> lock(g_layerMutex);
  std::swap(Installed(), layer);
  return layer;
}

std::shared_ptr<LanguageLayer> InstalledLanguageLayer() {
  std::lock_guard<std::mutex> lock(g_layerMutex);
  return Installed();
}
