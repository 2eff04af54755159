// The module's application object: made when the library is loaded (on the loading thread, which
// it registers as a main thread) and destroyed when it is unloaded (on the unloading thread).
#include "comm/state/application.h"

namespace qvcom {
namespace {

struct ApplicationInstance {
  // Nothing may escape into the dynamic loader: a start that fails leaves the loading thread
  // unregistered, and InitThreadGlobalData then refuses its id.
  ApplicationInstance() {
    SetTheApp(&app);
    try {
      app.Start();
    } catch (...) {
    }
  }
  ~ApplicationInstance() {
    try {
      app.Exit();
    } catch (...) {
    }
    SetTheApp(nullptr);
  }
  CQVComApp app;
};

ApplicationInstance g_instance;

}  // namespace
}  // namespace qvcom
