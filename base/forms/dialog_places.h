// Where the base module's dialogs open. Several may be open at once, each shown by its own
// thread (one online login per session), and each made with the same design: centred alike they
// would lie exactly on top of each other and the user would see one. A dialog takes the first
// free place of a cascade that starts at the centre of the screen and steps down and to the
// right; the place is free again once the dialog closed. The cascade starts over where a step
// would leave the screen.
//
// Threads: any; the places taken are guarded.
#pragma once

#include "vcl/form.h"

namespace base_forms {

// Takes a place for the window and moves it there (its size kept) while it lives; frees the
// place when it goes. Made before the window shows, gone after it closed.
class DialogPlace {
 public:
  explicit DialogPlace(vcl::TForm& window);
  ~DialogPlace();
  DialogPlace(const DialogPlace&) = delete;
  DialogPlace& operator=(const DialogPlace&) = delete;

 private:
  int index_;
};

// The distance between two places, across and down, in pixels.
inline constexpr int kDialogCascadeStep = 32;

}  // namespace base_forms
