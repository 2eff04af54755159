#include "base/forms/dialog_places.h"

#include <algorithm>
#include <mutex>
#include <set>

#include "vcl/application.h"

namespace base_forms {
namespace {

std::mutex g_places_lock;
std::set<int> g_taken;  // the indexes of the places of the dialogs open now

int TakeFirstFree() {
  std::lock_guard<std::mutex> guard(g_places_lock);
  int index = 0;
  while (g_taken.count(index) != 0) ++index;
  g_taken.insert(index);
  return index;
}

// How many steps fit between the centred place and the screen's right or lower edge.
int StepsOnScreen(int free_width, int free_height) {
  const int room = std::min(free_width, free_height) / 2;
  return std::max(1, room / kDialogCascadeStep + 1);
}

}  // namespace

DialogPlace::DialogPlace(vcl::TForm& window) : index_(TakeFirstFree()) {
  const int free_width = std::max(0, vcl::Screen().DesktopWidth() - window.Width());
  const int free_height = std::max(0, vcl::Screen().DesktopHeight() - window.Height());
  const int offset = (index_ % StepsOnScreen(free_width, free_height)) * kDialogCascadeStep;
  window.SetPosition(vcl::TPosition::poDesigned);
  window.SetBounds(free_width / 2 + offset, free_height / 2 + offset, window.Width(),
                   window.Height());
}

DialogPlace::~DialogPlace() {
  std::lock_guard<std::mutex> guard(g_places_lock);
  g_taken.erase(index_);
}

}  // namespace base_forms
