// The base module's dialogs on the screen: a program that runs the component layer's GUI loads
// libQVBaseForms.so from the installation's Bin folder and installs its form host into the login
// dialog seam, so that the base module's login and account dialogs open as windows (their logic
// stays in libQVBase.so, which never links Qt). Without it they keep their headless answers.
//
// Threads: the GUI thread, once the GUI runs; Remove before the GUI ends.
#pragma once

#include <string>

// Loads the module (once) and installs its forms; false with the reason in failure.
bool InstallBaseDialogForms(std::string* failure);
// Takes the forms out of the seam (the module stays loaded until the process ends).
void RemoveBaseDialogForms();
