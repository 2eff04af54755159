// What a component shares with the Qt object behind it (internal to the layer). Handlers of
// the Qt object's signals hold the link, never the component: ToLogic runs their work on the
// component's logic thread, and only while the component lives.
#pragma once

#include <QObject>
#include <QPointer>
#include <memory>
#include <string>

#include "gui_thread.h"
#include "vcl/component.h"

namespace vcl::internal {

struct ComponentLink {
  // The component; null once it is destroyed. Read and written on its logic thread only.
  TComponent* component = nullptr;
  // The logic thread's queue; null when the logic thread is the GUI thread.
  std::shared_ptr<ThreadQueue> logic_queue;
  // The Qt object (widget, timer, menu action); GUI thread only.
  QPointer<QObject> object;
};

// Runs `fn(component)` with the link's component as a C, on its logic thread, guarded. Nothing
// runs when the component is gone by then. A component that is not a C (a handler made for
// another class of control) is refused with a logged error rather than called as one: a handler
// never reaches an object through a class it does not have.
template <class C, class Fn>
void RunAs(const ComponentLink& link, const char* what, Fn& fn) {
  if (!link.component) return;
  RunGuarded(what, [&] {
    auto* component = dynamic_cast<C*>(link.component);
    if (!component) {
      throw EVclError("a " + std::string(link.component->ClassName()) + " is not a " +
                      std::string(C::StaticClassName()));
    }
    fn(*component);
  });
}

// Runs `fn(component)` on the component's logic thread: at once when that is this thread,
// else queued there. Skipped when the component is gone by then.
template <class C, class Fn>
void ToLogic(const std::shared_ptr<ComponentLink>& link, Fn fn) {
  auto run = [link, fn = std::move(fn)]() mutable { RunAs<C>(*link, "event handler", fn); };
  if (link->logic_queue) {
    link->logic_queue->Post(std::move(run));
  } else {
    run();
  }
}

// Queues `fn(component)` for the component's logic thread from any thread; false (fn dropped)
// when that thread is the GUI thread and the GUI is gone.
template <class C, class Fn>
bool PostToLogic(const std::shared_ptr<ComponentLink>& link, Fn fn) {
  auto run = [link, fn = std::move(fn)]() mutable { RunAs<C>(*link, "queued call", fn); };
  if (link->logic_queue) {
    link->logic_queue->Post(std::move(run));
    return true;
  }
  return PostToGui(std::move(run));
}

// Runs `fn(object)` on the GUI thread, waiting, when the component has its Qt object of type T.
template <class T, class Fn>
void WithObject(const std::shared_ptr<ComponentLink>& link, Fn fn) {
  if (!GuiAvailable()) return;
  CallOnGui([&] {
    if (auto* object = qobject_cast<T*>(link->object.data())) fn(*object);
  });
}

// The link stored on a Qt object, so that a widget finds its control (GUI thread only; valid
// while the object lives, which the component ends before it goes).
ComponentLink* LinkOf(const QObject* object);
void SetLinkOf(QObject* object, ComponentLink* link);

}  // namespace vcl::internal
