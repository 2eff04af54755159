#include "activation_return.h"

#include <QApplication>
#include <QTimer>
#include <chrono>

#include "modal_loops.h"

namespace vcl::internal {
namespace {

using namespace std::chrono_literals;

// How often the watch looks, and for how long. The first look leaves the desktop time to give
// the keyboard back itself (and Qt the time to hear of it).
constexpr auto kLookEvery = 300ms;
constexpr int kLooks = 8;

// The window the running watch returns the keyboard to, so that a box that comes while nothing
// is active yet (the next box of one check) returns it there too.
QPointer<QWidget> g_returning_to;

bool Fit(const QWidget* window) {
  return window != nullptr && window->isVisible() && !window->isMinimized() &&
         window->isEnabled() && !ModalLoopsEnded();
}

void Look(QPointer<QWidget> window, int looks_left) {
  if (QApplication::activeWindow() != nullptr || !Fit(window) || looks_left == 0) {
    if (g_returning_to == window) g_returning_to = nullptr;
    return;
  }
  window->activateWindow();
  QTimer::singleShot(kLookEvery, window, [window, looks_left] { Look(window, looks_left - 1); });
}

// Watches, for a while, that some window of the program gets the keyboard, and gives it to
// `window` when none does.
void ReturnActivationTo(QWidget* window) {
  if (window == nullptr) return;
  QPointer<QWidget> watched(window->window());
  g_returning_to = watched;
  QTimer::singleShot(kLookEvery, watched, [watched] { Look(watched, kLooks); });
}

}  // namespace

ActivationReturn::ActivationReturn() : window_(QApplication::activeWindow()) {
  if (window_ == nullptr) window_ = g_returning_to;
}

ActivationReturn::~ActivationReturn() { ReturnActivationTo(window_); }

}  // namespace vcl::internal
