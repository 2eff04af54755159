/*
 * Runs the Qt application behind TApplication: it checks that a display can be reached, creates or
 * adopts the QApplication, and installs the layer's user interface for the platform until Finalize
 * puts the previous one back. Initialize comes before Run, and the event loop then lasts until
 * Terminate posts a quit. Work that touches widgets is handed to the GUI thread, while waits and
 * message pumping serve whichever thread calls them. Messages find their form through a window
 * handle, and the main form's handle is kept apart so it can be read without touching the form.
 */
#include "vcl/application.h"

#include <dlfcn.h>

#include <QApplication>
#include <QIcon>
#include <QScreen>
#include <QThread>
#include <atomic>
#include <cstdlib>
#include <memory>

#include "component_link.h"
#include "modal_loops.h"
#include "qt_translations.h"
#include "qvplatform/code_page.h"
#include "vcl/qt_user_interface.h"
#include "window_hold.h"
#include "window_registry.h"

extern char** environ;

namespace vcl {
namespace {

// Atomic because MainFormHandle reads it without a lock or a hop to the GUI thread; 0 means there
// is no main form.
std::atomic<uint64_t> g_main_form_handle{0};
std::shared_ptr<platform::UserInterface> g_previous_ui;

bool NonEmpty(const std::map<std::string, std::string>& environment, const std::string& name) {
  auto it = environment.find(name);
  return it != environment.end() && !it->second.empty();
}

// Whether the X server of DISPLAY answers: Qt's xcb platform ends the process when it cannot
// connect, so the layer asks first (through libxcb, loaded only for the question).
bool XDisplayAnswers(const std::string& display) {
  void* xcb = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
  if (xcb == nullptr) return false;
  using Connect = void* (*)(const char*, int*);
  using HasError = int (*)(void*);
  using Disconnect = void (*)(void*);
  // The types are spelled out by hand because no xcb header is included; a symbol that cannot be
  // found counts as no answer.
  auto connect = reinterpret_cast<Connect>(dlsym(xcb, "xcb_connect"));
  auto has_error = reinterpret_cast<HasError>(dlsym(xcb, "xcb_connection_has_error"));
  auto disconnect = reinterpret_cast<Disconnect>(dlsym(xcb, "xcb_disconnect"));
  bool answers = false;
  if (connect && has_error && disconnect) {
    void* connection = connect(display.c_str(), nullptr);
    // xcb_connect returns an object even when the connection failed, so only the error query tells
    // the two apart, and a failed connection must be disconnected as well to free it.
    answers = connection != nullptr && has_error(connection) == 0;
    if (connection != nullptr) disconnect(connection);
  }
  dlclose(xcb);
  return answers;
}

}  // namespace

bool DisplayAnswers(const std::map<std::string, std::string>& environment) {
  // A platform chosen for Qt or a Wayland display is taken at its word; only a plain DISPLAY is
  // probed by connecting.
  if (NonEmpty(environment, "QT_QPA_PLATFORM") || NonEmpty(environment, "WAYLAND_DISPLAY")) {
    return true;
  }
  return NonEmpty(environment, "DISPLAY") && XDisplayAnswers(environment.at("DISPLAY"));
}

// Looks at the variables only: a DISPLAY naming a server that is not running gives true here and
// false from DisplayAnswers.
bool DisplayAvailable(const std::map<std::string, std::string>& environment) {
  return NonEmpty(environment, "QT_QPA_PLATFORM") || NonEmpty(environment, "DISPLAY") ||
         NonEmpty(environment, "WAYLAND_DISPLAY");
}

std::map<std::string, std::string> ProcessEnvironment() {
  std::map<std::string, std::string> environment;
  for (char** entry = environ; entry && *entry; ++entry) {
    std::string_view text(*entry);
    // Splits at the first equals sign, so "A=b=c" gives the name "A" and the value "b=c". An entry
    // without one is skipped, and of two entries with the same name the first stays.
    const size_t equals = text.find('=');
    if (equals == std::string_view::npos) continue;
    environment.emplace(text.substr(0, equals), text.substr(equals + 1));
  }
  return environment;
}

bool TApplication::Initialize(int& argc, char** argv) {
  if (Running()) return true;
  if (!QApplication::instance()) {
    if (!DisplayAnswers(ProcessEnvironment())) return false;
    app_ = new QApplication(argc, argv);
    owns_app_ = true;
  } else if (!qobject_cast<QApplication*>(QApplication::instance())) {
    return false;  // a program with a non-widget Qt application has no GUI for us
  }
  // With Qt's default, closing the last visible window would end Run; here the loop goes on
  // without windows until Terminate.
  QApplication::setQuitOnLastWindowClosed(false);
  internal::InstallQtTranslations(platform::SystemLanguageId());
  internal::StartGuiDispatcher();
  internal::TrackWindowOrder();
  g_previous_ui = platform::InstallUserInterface(std::make_shared<QtUserInterface>());
  return true;
}

void TApplication::Finalize() {
  if (!Running()) return;
  platform::InstallUserInterface(std::move(g_previous_ui));
  internal::StopGuiDispatcher();
  internal::InstallQtTranslations(0);  // the catalogue goes before the application
  // A QApplication that Initialize found already there belongs to the program and is left alive.
  if (owns_app_) {
    delete static_cast<QApplication*>(app_);
    app_ = nullptr;
    owns_app_ = false;
  }
}

void TApplication::SetIconFile(const std::string& path) {
  icon_file_ = path;
  internal::CallOnGui(
      [path] { QApplication::setWindowIcon(QIcon(QString::fromLocal8Bit(path.c_str()))); });
}

void TApplication::SetLanguage(uint16_t language_id) {
  internal::CallOnGui([language_id] { internal::InstallQtTranslations(language_id); });
}

bool TApplication::Running() const { return internal::GuiAvailable(); }

void TApplication::Run() {
  if (internal::OnGuiThread()) QApplication::exec();
}

void TApplication::Terminate() {
  // Posted rather than called directly, so that quit runs on the GUI thread whichever thread asks.
  internal::PostToGui([] { QApplication::quit(); });
}

void TApplication::ProcessMessages() {
  if (internal::OnGuiThread()) {
    QApplication::processEvents();
  } else {
    internal::CurrentThreadQueue()->RunPending(std::chrono::milliseconds(0));
  }
}

// The condition is tested before the time, so a bound of 0 still returns true when it already
// holds. The bound is checked only between turns, so a slow event handler can stretch the wait
// beyond it.
bool TApplication::WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds bound) {
  constexpr int kTurnMs = 10;
  const bool gui = internal::OnGuiThread();
  const auto start = std::chrono::steady_clock::now();
  const auto passed = [&] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start) >= bound;
  };
  // Events served here run inside this wait, as inside a modal loop.
  const internal::ModalLoopScope open;
  while (!done()) {
    if (passed()) return false;
    if (gui) {
      QApplication::processEvents(QEventLoop::AllEvents, kTurnMs);
      // processEvents returns at once when nothing is pending, so without this short sleep the
      // loop would keep a processor busy.
      if (!done()) QThread::msleep(1);
    } else {
      internal::CurrentThreadQueue()->RunPending(std::chrono::milliseconds(kTurnMs));
    }
  }
  return true;
}

void TApplication::EndModalLoops() { internal::EndModalLoops(); }

bool TApplication::ModalLoopsEnded() const { return internal::ModalLoopsEnded(); }

void TApplication::SetMainForm(TForm* form) {
  main_form_ = form;
  g_main_form_handle = form ? form->Handle() : 0;
  internal::AllowModalLoops();
}

uint64_t MainFormHandle() { return g_main_form_handle; }

TApplication& Application() {
  static TApplication application;
  return application;
}

namespace {
QSize DesktopSize() {
  // This size is the answer when no primary screen is found; otherwise it is the screen's area
  // without panels and docks.
  QSize size(1024, 768);
  internal::CallOnGui([&] {
    if (QScreen* screen = QGuiApplication::primaryScreen())
      size = screen->availableGeometry().size();
  });
  return size;
}
}  // namespace

int TScreen::DesktopWidth() const { return DesktopSize().width(); }
int TScreen::DesktopHeight() const { return DesktopSize().height(); }

TScreen& Screen() {
  static TScreen screen;
  return screen;
}

bool PostMessageTo(uint64_t handle, platform::PostedMessage message) {
  auto link = internal::FindWindow(handle);
  if (!link) return false;
  // The closure shares ownership of the message, so the record pointer given to OnMessage stays
  // valid while the handler runs, even after this function has returned.
  auto posted = std::make_shared<platform::PostedMessage>(std::move(message));
  return internal::PostToLogic<TForm>(link, [posted](TForm& form) {
    if (form.OnMessage) {
      form.OnMessage(
          &form, TMessage{posted->number, posted->argument, posted->text, posted->record.get()});
    }
  });
}

// A result of 0 is ambiguous: the handler may have returned it, or there was no such window, a
// worker's form or no OnMessage.
int64_t SendMessageTo(uint64_t handle, uint32_t number, int64_t argument, std::string_view text) {
  auto link = internal::FindWindow(handle);
  if (!link || link->logic_queue) return 0;  // only forms of the GUI thread answer at once
  int64_t result = 0;
  internal::CallOnGui([&] {
    auto* form = dynamic_cast<TForm*>(link->component);
    if (form && form->OnMessage) {
      result = form->OnMessage(form, TMessage{number, argument, text, nullptr});
    }
  });
  return result;
}

}  // namespace vcl
