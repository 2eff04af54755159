#include "vcl/timer.h"

#include <QTimer>
#include <algorithm>

#include "component_link.h"

namespace vcl {
namespace {

// Windows runs no timer more often than every 10 ms (USER_TIMER_MINIMUM): a shorter interval is
// taken as 10 ms. Forms written for it count on that, such as a fade-in of 100 ticks of 1 ms that
// shows for a second there and would be gone in a tenth of one here.
constexpr uint32_t kShortestTickMs = 10;

}  // namespace

TTimer::TTimer(TComponent* owner) : TComponent(owner) {
  if (!internal::GuiAvailable()) return;
  has_timer_ = internal::CallOnGui([link = Link()] {
    auto* timer = new QTimer;
    link->object = timer;
    QObject::connect(timer, &QTimer::timeout, [link] {
      internal::ToLogic<TTimer>(link, [](TTimer& t) {
        if (t.Running()) t.DoTimer();  // a tick queued before the timer stopped is dropped
      });
    });
  });
  Update();
}

TTimer::~TTimer() {
  Link()->component = nullptr;
  internal::WithObject<QTimer>(Link(), [](QTimer& timer) { delete &timer; });
}

void TTimer::SetInterval(uint32_t interval_ms) {
  if (interval_ms == interval_) return;
  interval_ = interval_ms;
  Update();
}

void TTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Update();
}

bool TTimer::Running() const { return enabled_ && interval_ > 0; }

void TTimer::DoTimer() {
  if (OnTimer) OnTimer(this);
}

void TTimer::Update() {
  if (!has_timer_) return;
  const bool running = Running();
  const int interval = static_cast<int>(std::max(interval_, kShortestTickMs));
  internal::WithObject<QTimer>(Link(), [=](QTimer& timer) {
    timer.stop();
    if (running) timer.start(interval);
  });
}

}  // namespace vcl
