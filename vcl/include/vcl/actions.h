// Action lists and actions: a command with a caption and a state that menu items and buttons
// may share; Execute fires OnExecute.
#pragma once

#include <string>

#include "vcl/component.h"
#include "vcl/events.h"

namespace vcl {

class TActionList : public TComponent {
  VCL_CLASS(TActionList, TComponent)

 public:
  explicit TActionList(TComponent* owner) : TComponent(owner) {}
};
VCL_WRAPPER(TQVActionList, TActionList);

class TAction : public TComponent {
  VCL_CLASS(TAction, TComponent)

 public:
  explicit TAction(TComponent* owner) : TComponent(owner) {}
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption) { caption_ = std::move(caption); }
  const std::string& Hint() const { return hint_; }
  void SetHint(std::string hint) { hint_ = std::move(hint); }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  bool Checked() const { return checked_; }
  void SetChecked(bool checked) { checked_ = checked; }
  bool Visible() const { return visible_; }
  void SetVisible(bool visible) { visible_ = visible; }
  // Fires OnExecute when enabled; true when a handler ran.
  bool Execute() {
    if (!enabled_ || !OnExecute) return false;
    OnExecute(this);
    return true;
  }
  TNotifyEvent OnExecute;

 private:
  std::string caption_, hint_;
  bool enabled_ = true, checked_ = false, visible_ = true;
};

}  // namespace vcl
