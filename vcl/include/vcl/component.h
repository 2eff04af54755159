// TComponent: a named object that owns other components.
//
// Ownership: a component made with an owner is appended to the owner's Components list and is
// destroyed with it (the last owned first). Destroying an owned component on its own removes it
// from its owner's list. Names are unique among the components of one owner (case-insensitive,
// as identifiers of the form resource), and an empty name is always allowed.
//
// Published methods: a form publishes its event handlers by name (PublishMethod); an event is
// then bound by the handler's name (BindEvent). A derived class that publishes a method under a
// name its base class already used replaces the base's method for every later binding, so a
// derived form that publishes "FormShow" takes over the event its base form bound to that name.
//
// Threads: a component belongs to the thread that made it (its logic thread); it is used and
// destroyed there only. Widgets and timers behind components live on the GUI thread (control.h).
#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vcl/object.h"

namespace vcl {

namespace internal {
struct ComponentLink;
}

class TComponent : public TPersistent {
  VCL_CLASS(TComponent, TPersistent)

 public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;

  const std::string& Name() const { return name_; }
  // Raises EVclError when another component of the same owner has this name (case-insensitive)
  // or when the name is not an identifier (letters, digits, "_", not starting with a digit).
  void SetName(std::string_view name);

  TComponent* Owner() const { return owner_; }
  int ComponentCount() const { return static_cast<int>(components_.size()); }
  // Raises EVclError for an index out of bounds.
  TComponent* Components(int index) const;
  // The position of this component in its owner's list; -1 without an owner.
  int ComponentIndex() const;
  // The owned component of that name (case-insensitive), or null.
  TComponent* FindComponent(std::string_view name) const;

  intptr_t Tag() const { return tag_; }
  void SetTag(intptr_t tag) { tag_ = tag; }

  // Publishes (or replaces) the method of that name.
  template <class Signature>
  void PublishMethod(std::string name, std::function<Signature> method) {
    methods_[std::move(name)] = std::move(method);
  }
  // The published method of that name and signature; empty when there is none.
  template <class Signature>
  std::function<Signature> MethodAddress(std::string_view name) const {
    auto it = methods_.find(name);
    if (it == methods_.end()) return {};
    const auto* method = std::any_cast<std::function<Signature>>(&it->second);
    return method ? *method : std::function<Signature>{};
  }
  // Binds `event` to the published method of that name; an empty name or a name without a
  // method of the event's signature clears the event. True when a method was bound.
  template <class Signature>
  bool BindEvent(std::function<Signature>& event, std::string_view method_name) const {
    event =
        method_name.empty() ? std::function<Signature>{} : MethodAddress<Signature>(method_name);
    return static_cast<bool>(event);
  }
  bool HasMethod(std::string_view name) const { return methods_.contains(name); }

  // Called by Create once the whole object is built, and by Free (and the owner's destruction)
  // before the destructors run: forms fire OnCreate and OnDestroy here.
  virtual void AfterConstruction() {}
  // Called after SetName changed the name (a control names its widget after it).
  virtual void NameChanged() {}
  virtual void BeforeDestruction() {}

  // The link between this component and the Qt object behind it (internal to the layer).
  const std::shared_ptr<internal::ComponentLink>& Link() const { return link_; }

 protected:
  // Destroys every owned component, the last first.
  void DestroyComponents();

 private:
  void Insert(TComponent* component);
  void Remove(TComponent* component);

  std::string name_;
  TComponent* owner_ = nullptr;
  std::vector<TComponent*> components_;
  intptr_t tag_ = 0;
  std::map<std::string, std::any, std::less<>> methods_;
  std::shared_ptr<internal::ComponentLink> link_;
};

// Makes a component and completes its construction (TForm fires OnCreate).
template <class T, class... Args>
T* Create(Args&&... args) {
  T* component = new T(std::forward<Args>(args)...);
  component->AfterConstruction();
  return component;
}

// Ends a component: BeforeDestruction (TForm fires OnDestroy), then delete. Null is allowed.
inline void Free(TComponent* component) {
  if (!component) return;
  component->BeforeDestruction();
  delete component;
}

}  // namespace vcl
