// TTimer: fires OnTimer every Interval milliseconds while Enabled, on its logic thread (a
// worker's timer fires into the worker's queue). An Interval of 0 stops it; one below 10 ms
// counts as 10 ms, as on Windows. Without a GUI
// application no timer runs; DoTimer fires the event by hand.
#pragma once

#include <cstdint>

#include "vcl/component.h"
#include "vcl/events.h"

namespace vcl {

class TTimer : public TComponent {
  VCL_CLASS(TTimer, TComponent)

 public:
  explicit TTimer(TComponent* owner);
  ~TTimer() override;

  uint32_t Interval() const { return interval_; }
  void SetInterval(uint32_t interval_ms);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Whether the timer is counting now (enabled and a positive interval).
  bool Running() const;

  void DoTimer();
  TNotifyEvent OnTimer;

 private:
  void Update();

  uint32_t interval_ = 1000;
  bool enabled_ = true;
  bool has_timer_ = false;
};

}  // namespace vcl
