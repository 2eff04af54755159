// CQVComApp, the library's application object: it exists from the loading of the library to its
// unloading and holds the state registry. The module makes one (entries/application_object.cpp),
// whose construction runs on the thread that loads the library.
//
// Threads: Start and Exit run on the loading and the unloading thread; the registry is
// thread-safe.
#pragma once

#include <cstdint>

#include "comm/state/thread_states.h"

namespace qvcom {

class CQVComApp {
 public:
  CQVComApp() = default;
  ~CQVComApp();
  CQVComApp(const CQVComApp&) = delete;
  CQVComApp& operator=(const CQVComApp&) = delete;

  // Instance start: the calling (loading) thread's state gets the load state (certificate login
  // on, nothing else) and is registered under the thread's id.
  void Start();
  // Instance exit: UninitCom for the calling (unloading) thread, then the registry is cleared.
  void Exit();

  StateRegistry& registry() { return registry_; }

 private:
  StateRegistry registry_;
};

// The module's application object; set by the module while it is loaded.
CQVComApp& TheApp();
void SetTheApp(CQVComApp* app);

}  // namespace qvcom
