/*
 * Keeps one process-wide language layer behind a mutex and hands out shared ownership of it; until
 * another is installed, its calls go to the free functions of the resource databases. The lock
 * covers only the exchange or copy of the pointer, so the layer's own methods run outside it.
 */
#include "framework/common/language_layer.h"

#include <mutex>
#include <utility>

#include "framework/resources/code_tables.h"
#include "framework/resources/message_texts.h"
#include "framework/resources/resource_databases.h"
#include "framework/resources/text_translation.h"
#include "framework/types/qv_string.h"

namespace {

// The layer of the resource databases: charset, translation and messages of resources/.
class ResourceLanguageLayer final : public LanguageLayer {
 public:
  // The leading :: picks the free function; without it the method would call itself without end.
  int CurrentCharset() override { return ::CurrentCharset(); }
  std::string TextInCurrentCharset(const std::string& text) override {
    return ::TextInCurrentCharset(text);
  }
  std::string CurrentMessageText(const std::string& text, bool withId) override {
    return ::CurrentMessageText(QVString(text), withId);
  }
  std::string Big5ToGbText(const std::string& text) override { return ::Big5ToGbText(text); }
};

std::mutex g_layerMutex;

std::shared_ptr<LanguageLayer>& Installed() {
  static std::shared_ptr<LanguageLayer> layer = std::make_shared<ResourceLanguageLayer>();
  return layer;
}

}  // namespace

std::shared_ptr<LanguageLayer> InstallLanguageLayer(std::shared_ptr<LanguageLayer> layer) {
  if (!layer) layer = std::make_shared<ResourceLanguageLayer>();
  std::lock_guard<std::mutex> lock(g_layerMutex);
  // The old layer leaves through the parameter, so dropping its last reference happens in the
  // caller, after the lock is released.
  std::swap(Installed(), layer);
  return layer;
}

std::shared_ptr<LanguageLayer> InstalledLanguageLayer() {
  std::lock_guard<std::mutex> lock(g_layerMutex);
  return Installed();
}
