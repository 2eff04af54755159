// The base module's form host (libQVBaseForms.so's BaseFormHost) with the test's eyes on it: the
// windows open now (a nested dialog on top), the handlers fired and the threads they ran on; and
// the dialog run on a worker thread (a login's session thread, registered with the store) while
// the test's thread, the GUI thread, plays the user.
#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/forms/base_form_host.h"
#include "forms/vcl_forms/component_form_view.h"
#include "framework/bindings/gdm.h"
#include "offscreen_environment.h"
#include "qvplatform/login_dialog_forms.h"
#include "vcl/form.h"

namespace forms_test {

class SpyFormHost final : public forms::FormHost {
 public:
  std::optional<int> ShowModal(const std::string& form, uint64_t owner,
                               forms::FormEvents& events) override {
    Spy spy(*this, events);
    const std::optional<int> result = host_.ShowModal(form, owner, spy);
    std::lock_guard<std::mutex> lock(mutex_);
    if (spy.window != nullptr) std::erase(open_, spy.window);
    return result;
  }

  // The window of that form's component name while it is shown, else null.
  vcl::TForm* Open(const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (vcl::TForm* window : open_) {
      if (window->Name() == name && window->Widget() != nullptr && window->Widget()->isVisible())
        return window;
    }
    return nullptr;
  }

  std::vector<std::string> Fired() {
    std::lock_guard<std::mutex> lock(mutex_);
    return fired_;
  }
  std::set<std::thread::id> HandlerThreads() {
    std::lock_guard<std::mutex> lock(mutex_);
    return threads_;
  }

 private:
  struct Spy final : forms::FormEvents {
    Spy(SpyFormHost& host, forms::FormEvents& inner) : host(host), inner(inner) {}
    void Attach(forms::FormView& view) override {
      window = &static_cast<forms::ComponentFormView&>(view).form();
      {
        std::lock_guard<std::mutex> lock(host.mutex_);
        host.open_.push_back(window);
        host.threads_.insert(std::this_thread::get_id());
      }
      inner.Attach(view);
    }
    void Fire(const std::string& handler, const std::string& sender) override {
      {
        std::lock_guard<std::mutex> lock(host.mutex_);
        host.fired_.push_back(handler);
        host.threads_.insert(std::this_thread::get_id());
      }
      inner.Fire(handler, sender);
    }
    SpyFormHost& host;
    forms::FormEvents& inner;
    vcl::TForm* window = nullptr;
  };

  base_forms::BaseFormHost host_;
  std::mutex mutex_;
  std::vector<vcl::TForm*> open_;
  std::vector<std::string> fired_;
  std::set<std::thread::id> threads_;
};

// Events that go nowhere: a form alone.
struct NoEvents final : forms::FormEvents {
  void Attach(forms::FormView&) override {}
  void Fire(const std::string&, const std::string&) override {}
};

// The widget of a control of a window (GUI thread).
inline QWidget* WidgetOf(vcl::TForm& window, const std::string& control) {
  auto* found = dynamic_cast<vcl::TControl*>(window.FindComponent(control));
  return found != nullptr ? found->Widget() : nullptr;
}

// What the user does, on the GUI thread.
inline void Type(vcl::TForm& window, const std::string& control, const std::string& text) {
  QWidget* widget = WidgetOf(window, control);
  widget->setFocus();
  QTest::keyClicks(widget, QString::fromStdString(text));
}
inline void Click(vcl::TForm& window, const std::string& control) {
  QTest::mouseClick(WidgetOf(window, control), Qt::LeftButton);
}

// Runs dialog on a worker thread that shares the store of the test's thread, and serves the
// GUI until it returned. When the time is up the worker's dialogs are told that their login
// ends (qvplatform/login_dialog_forms.h), so that they close and the test fails instead of
// hanging.
template <class Result>
std::optional<Result> OnWorker(const std::function<Result()>& dialog,
                               std::chrono::seconds limit = std::chrono::seconds(30)) {
  const uint32_t store = GDM::MainThreadId();
  auto abandoned = std::make_shared<std::atomic<bool>>(false);
  std::packaged_task<Result()> task([&dialog, store, abandoned] {
    GDM::AttachDataContainer(store);
    platform::LoginWaitHooks hooks;
    hooks.cancelled = [abandoned] { return abandoned->load(); };
    platform::SetThreadLoginWaitHooks(hooks);
    return dialog();
  });
  std::future<Result> done = task.get_future();
  std::thread worker(std::move(task));
  const auto ready = [&done] {
    return done.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  };
  const bool ended = vcl::test_support::PumpUntil(ready, limit);
  if (!ended) {
    abandoned->store(true);
    vcl::test_support::PumpUntil(ready, std::chrono::seconds(30));
  }
  worker.join();
  if (!ended) return std::nullopt;
  return done.get();
}

}  // namespace forms_test
