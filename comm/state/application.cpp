// The library's application object.
#include "comm/state/application.h"

#include <atomic>
#include <stdexcept>

#include "qvplatform/threads.h"

namespace qvcom {
namespace {

std::atomic<CQVComApp*> g_app{nullptr};

}  // namespace

CQVComApp::~CQVComApp() { registry_.Clear(); }

void CQVComApp::Start() {
  // The loading thread's cell is new and no other thread can reach it before it is registered,
  // so it is reset without its lock: the loader runs this while holding the platform's module
  // lock, which InitCom takes in turn (binding the crypto library) while holding the cell's.
  const ThreadStateHandle cell = CurrentThreadState();
  ResetToLoadState(cell->data);
  registry_.Register(platform::CurrentThreadId(), cell);
}

void CQVComApp::Exit() {
  const ThreadStateHandle cell = CurrentThreadState();
  {
    std::lock_guard<std::mutex> lock(cell->mutex);
    UninitState(cell->data);
  }
  registry_.Clear();
}

CQVComApp& TheApp() {
  CQVComApp* app = g_app.load();
  if (app == nullptr) throw std::logic_error("the library's application object is gone");
  return *app;
}

void SetTheApp(CQVComApp* app) { g_app.store(app); }

}  // namespace qvcom
