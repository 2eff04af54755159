// TApplication: the program's GUI. Initialize starts Qt's widget application when there is a
// display (or a Qt platform is named, such as "offscreen" for tests), starts the layer's GUI
// thread (the calling thread) and installs the Qt user interface (qt_user_interface.h) into the
// platform's seam. Without a display it starts nothing and returns false: the program stays
// headless, every control works without a widget and every dialog answers cancel.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "qvplatform/user_interface.h"
#include "vcl/form.h"

namespace vcl {

// Whether a GUI can start with this environment: QT_QPA_PLATFORM names a platform, or DISPLAY
// or WAYLAND_DISPLAY is set (non-empty).
bool DisplayAvailable(const std::map<std::string, std::string>& environment);
std::map<std::string, std::string> ProcessEnvironment();
// Whether a GUI really starts: a named Qt platform or a Wayland display, or an X display whose
// server answers (Qt's X platform would end the process on one that does not).
bool DisplayAnswers(const std::map<std::string, std::string>& environment);

class TApplication {
 public:
  TApplication() = default;
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  // Call once, on the thread that becomes the GUI thread; `argc` and `argv` must outlive the
  // application. True when the GUI runs.
  bool Initialize(int& argc, char** argv);
  // Ends the GUI: stops the layer's GUI thread (waiting callers get their cancel results), puts
  // the headless user interface back and destroys Qt's application. Called on the GUI thread.
  void Finalize();
  bool Running() const;

  // Runs the GUI loop until Terminate (returns at once without a GUI).
  void Run();
  void Terminate();
  // Handles what is queued for the calling thread: Qt's events on the GUI thread, the queued
  // events of the thread's own forms elsewhere. A thread that waits for another calls it in its
  // wait so that the GUI stays alive.
  void ProcessMessages();
  // Waits until `done` holds, handling what is queued meanwhile (as ProcessMessages), so that a
  // form waiting for another thread's answer (a host request through a user's session) keeps
  // the GUI alive. `done` is asked at least every 10 ms. Returns whether `done` held: false once
  // `bound` has passed. On the GUI thread the wait counts as a modal loop (the main form's close
  // waits for it to return, form.h); a form's wait that must end with the program asks
  // ModalLoopsEnded in `done`.
  bool WaitUntil(const std::function<bool()>& done,
                 std::chrono::milliseconds bound = std::chrono::milliseconds::max());

  // The program's end (the main form's close runs it, form.h): every open message box, dialog
  // and modal form of every thread answers its cancel, and those opened later answer cancel at
  // once without showing. GUI thread. Setting the main form (SetMainForm) allows them again.
  void EndModalLoops();
  bool ModalLoopsEnded() const;

  TForm* MainForm() const { return main_form_; }
  // The form that receives the messages posted and sent to the main form through the platform's
  // user-interface seam (its OnMessage).
  void SetMainForm(TForm* form);

  // The picture file of the program's icon: every window's and the tray icon's (empty: none).
  const std::string& IconFile() const { return icon_file_; }
  void SetIconFile(const std::string& path);

  // Qt's own texts (the standard buttons of boxes and dialogs, the file dialogs) in the language
  // of a Windows language id: simplified or traditional Chinese, English for any other.
  // Initialize takes the system language (platform::SystemLanguageId); a program whose interface
  // speaks another language sets that one. Any thread; nothing happens without a GUI.
  void SetLanguage(uint16_t language_id);

  const std::string& Title() const { return title_; }
  void SetTitle(std::string title) { title_ = std::move(title); }

 private:
  TForm* main_form_ = nullptr;
  std::string title_;
  std::string icon_file_;
  bool owns_app_ = false;
  void* app_ = nullptr;  // the QApplication when made here
};

TApplication& Application();

// The desktop's size (the primary screen's available area; 1024 x 768 without a GUI).
struct TScreen {
  int DesktopWidth() const;
  int DesktopHeight() const;
};
TScreen& Screen();

// Queues a message for the form of that handle, on the form's logic thread, where its OnMessage
// handles it. The message (text and record) is freed after the handler ran, or before this
// returns when there is no such form (then false).
bool PostMessageTo(uint64_t handle, platform::PostedMessage message);
// Runs the OnMessage of the form of that handle and returns its result; 0 when there is no
// such form or it belongs to a thread other than the GUI thread. The caller waits.
int64_t SendMessageTo(uint64_t handle, uint32_t number, int64_t argument, std::string_view text);
// The handle of the application's main form; 0 without one. Any thread.
uint64_t MainFormHandle();

}  // namespace vcl
