#include "forms/form_host.h"

#include <mutex>
#include <utility>

namespace forms {
namespace {

struct InstalledHost {
  std::mutex mutex;  // guards host
  std::shared_ptr<FormHost> host;
};

InstalledHost& Installed() {
  static InstalledHost installed;
  return installed;
}

}  // namespace

std::shared_ptr<FormHost> InstallFormHost(std::shared_ptr<FormHost> host) {
  InstalledHost& installed = Installed();
  std::lock_guard<std::mutex> guard(installed.mutex);
  std::swap(installed.host, host);
  return host;
}

std::shared_ptr<FormHost> InstalledFormHost() {
  InstalledHost& installed = Installed();
  std::lock_guard<std::mutex> guard(installed.mutex);
  return installed.host;
}

}  // namespace forms
