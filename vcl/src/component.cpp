/*
 * Keeps the ownership tree of components and their names. An owner lists its components and frees
 * them in its own destructor, while each one takes itself off the list as it goes. The shared link
 * outlives the component, so Qt handlers can tell that it is gone.
 */
#include "vcl/component.h"

#include <QObject>
#include <QVariant>
#include <algorithm>

#include "component_link.h"
#include "qvplatform/ascii.h"

namespace vcl {
namespace {

// An empty name is allowed and means unnamed.
bool IsIdentifier(std::string_view name) {
  if (name.empty()) return true;
  auto word = [](char c) { return platform::IsAsciiAlnum(c) || c == '_'; };
  return !platform::IsAsciiDigit(name.front()) && std::all_of(name.begin(), name.end(), word);
}

}  // namespace

TComponent::TComponent(TComponent* owner) : link_(std::make_shared<internal::ComponentLink>()) {
  link_->component = this;
  // A component belongs to the thread that creates it. On the GUI thread, or without a GUI, the
  // queue stays null and ToLogic runs handlers at once.
  if (internal::GuiAvailable() && !internal::OnGuiThread()) {
    link_->logic_queue = internal::CurrentThreadQueue();
  }
  if (owner) owner->Insert(this);
}

TComponent::~TComponent() {
  DestroyComponents();
  if (owner_) owner_->Remove(this);
  link_->component = nullptr;
}

void TComponent::SetName(std::string_view name) {
  if (name == name_) return;
  if (!IsIdentifier(name))
    throw EVclError("\"" + std::string(name) + "\" is not a valid component name");
  // The search ignores case and may find this component itself, so changing Edit1 to EDIT1 works.
  // Unnamed components do not clash.
  if (owner_ && !name.empty()) {
    TComponent* other = owner_->FindComponent(name);
    if (other && other != this) {
      throw EVclError("A component named " + std::string(name) + " already exists");
    }
  }
  name_ = name;
  NameChanged();
}

TComponent* TComponent::Components(int index) const {
  if (index < 0 || index >= ComponentCount()) {
    throw EVclError("List index out of bounds (" + std::to_string(index) + ")");
  }
  return components_[static_cast<size_t>(index)];
}

int TComponent::ComponentIndex() const {
  if (!owner_) return -1;
  auto it = std::find(owner_->components_.begin(), owner_->components_.end(), this);
  return static_cast<int>(it - owner_->components_.begin());
}

TComponent* TComponent::FindComponent(std::string_view name) const {
  if (name.empty()) return nullptr;
  for (TComponent* component : components_) {
    if (platform::AsciiEqualNoCase(component->name_, name)) return component;
  }
  return nullptr;
}

// Frees the newest first. The loop ends only because each destructor calls Remove on this owner.
void TComponent::DestroyComponents() {
  while (!components_.empty()) Free(components_.back());  // its destructor removes it
}

void TComponent::Insert(TComponent* component) {
  components_.push_back(component);
  component->owner_ = this;
}

void TComponent::Remove(TComponent* component) {
  std::erase(components_, component);
  component->owner_ = nullptr;
}

namespace internal {

// Gives null for a null object and for one that never had a link set.
ComponentLink* LinkOf(const QObject* object) {
  return object ? static_cast<ComponentLink*>(object->property("vclLink").value<void*>()) : nullptr;
}

void SetLinkOf(QObject* object, ComponentLink* link) {
  object->setProperty("vclLink", QVariant::fromValue(static_cast<void*>(link)));
}

}  // namespace internal
}  // namespace vcl
