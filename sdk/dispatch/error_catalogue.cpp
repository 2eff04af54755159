/*
 * Guards one QVIni with a shared mutex: readers copy out under the shared lock, and writers
 * prepare the new content before taking the exclusive lock, which then covers just a move.
 */
#include "sdk/dispatch/error_catalogue.h"

#include <mutex>
#include <shared_mutex>

namespace {

std::shared_mutex g_lock;
// Call with g_lock held; the reference must not leave this file.
QVIni& Catalogue() {
  static QVIni catalogue;
  return catalogue;
}

}  // namespace

QVString ErrorCatalogue::GetProperty(const QVString& section, const QVString& key) {
  std::shared_lock lock(g_lock);
  return Catalogue().GetProperty(section, key);
}

QVIni ErrorCatalogue::Copy() {
  std::shared_lock lock(g_lock);
  return Catalogue();
}

void ErrorCatalogue::Replace(const QVIni& catalogue) {
  QVIni copy = catalogue;
  std::unique_lock lock(g_lock);
  Catalogue() = std::move(copy);
}

void ErrorCatalogue::Clear() {
  QVIni empty;
  std::unique_lock lock(g_lock);
  Catalogue() = std::move(empty);
}
