// Answering what a worker thread opens on the GUI thread of the component layer's tests: act on
// a modal widget once it is open, and wait for the worker's answer while the GUI loop runs.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <chrono>
#include <functional>
#include <future>

#include "offscreen_environment.h"

namespace vcl::test_support {

template <class W>
W* OpenModal() {
  return qobject_cast<W*>(QApplication::activeModalWidget());
}

// Acts on the modal widget of type W as soon as it is open; a dialog runs its own loop inside
// the GUI thread's, so the action has to come from a timer of that loop.
template <class W>
void WhenOpen(std::function<void(W&)> act) {
  When([] { return OpenModal<W>() != nullptr; }, [act] { act(*OpenModal<W>()); });
}

// The worker's answer, the GUI loop running meanwhile (bounded by PumpUntil's limit).
template <class T>
T Await(std::future<T>& answer) {
  EXPECT_TRUE(PumpUntil(
      [&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
  return answer.get();
}

}  // namespace vcl::test_support
