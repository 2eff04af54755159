// The Qt user interface called from worker threads: the widget runs on the GUI thread, the
// answer comes back to the caller, and the GUI thread's loop goes on while the caller waits.
// Also forms made on a worker thread, whose handlers run on that thread.
#include "qvplatform/user_interface.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>

#include "modal_answers.h"
#include "offscreen_environment.h"
#include "platform/counting_posted_record.h"
#include "platform/scoped_environment.h"
#include "vcl/application.h"
#include "vcl/form.h"
#include "vcl/std_controls.h"

namespace vcl {
namespace {

using namespace std::chrono_literals;
using platform::MessageBoxButton;
using platform::MessageBoxButtons;
using test_support::Await;
using test_support::PumpUntil;
using test_support::WhenOpen;

// Counts the GUI loop's turns while it lives.
class LoopCounter {
 public:
  LoopCounter() {
    QObject::connect(&timer_, &QTimer::timeout, [this] { ++turns; });
    timer_.start(2);
  }
  int turns = 0;

 private:
  QTimer timer_;
};

TEST(QtUserInterfaceTest, AMessageBoxAskedByAWorkerAnswersWithTheButtonPressed) {
  LoopCounter loop;
  auto answer = std::async(std::launch::async, [] {
    return platform::ShowMessageBox({"Caption", "Save the log?",
                                     platform::MessageBoxIcon::kQuestion,
                                     MessageBoxButtons::kYesNoCancel, 0, 0});
  });
  int turns_while_open = 0;
  WhenOpen<QMessageBox>([&](QMessageBox& box) {
    EXPECT_EQ(box.text(), "Save the log?");
    EXPECT_EQ(box.defaultButton(), box.button(QMessageBox::Yes));
    const int turns_before = loop.turns;
    auto* later = new QTimer(&box);
    // The timer outlives this action: it holds the count it waits from by value.
    const auto answer_no = [&loop, &turns_while_open, turns_before, later, box = &box] {
      if (loop.turns < turns_before + 3) return;  // the GUI loop runs while the worker waits
      later->stop();
      turns_while_open = loop.turns - turns_before;
      box->button(QMessageBox::No)->click();
    };
    QObject::connect(later, &QTimer::timeout, answer_no);
    later->start(2);
  });
  EXPECT_EQ(Await(answer), MessageBoxButton::kNo);
  EXPECT_GE(turns_while_open, 3);
}

TEST(QtUserInterfaceTest, ABoxClosedWithoutAChoiceAnswersItsCancelButton) {
  struct Case {
    MessageBoxButtons buttons;
    MessageBoxButton expected;
  };
  for (const Case c : {Case{MessageBoxButtons::kYesNoCancel, MessageBoxButton::kCancel},
                       Case{MessageBoxButtons::kYesNo, MessageBoxButton::kNo},
                       Case{MessageBoxButtons::kOk, MessageBoxButton::kOk}}) {
    auto answer = std::async(std::launch::async, [&] {
      return platform::ShowMessageBox(
          {"", "text", platform::MessageBoxIcon::kNone, c.buttons, 0, 0});
    });
    WhenOpen<QMessageBox>([](QMessageBox& box) { box.reject(); });
    EXPECT_EQ(Await(answer), c.expected);
  }
}

// Where the keyboard is once a box is answered: back in the window that had it when the box
// came, whatever the desktop did with it when the box went (this platform gives it to no window);
// a box that follows another at once gives it back there too; a box that came while the keyboard
// was in another program takes nothing back when it closes.
TEST(QtUserInterfaceTest, TheKeyboardGoesBackToTheWindowThatHadItWhenTheBoxCame) {
  struct Case {
    const char* name;
    bool keyboard_in_the_program;
    int boxes;
  };
  for (const Case& road : {Case{"one box", true, 1}, Case{"two boxes in a row", true, 2},
                           Case{"a box while the keyboard is elsewhere", false, 1}}) {
    SCOPED_TRACE(road.name);
    QWidget window;
    window.setGeometry(40, 40, 200, 100);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(PumpUntil([&] { return QApplication::activeWindow() == &window; }));
    if (!road.keyboard_in_the_program) {
      QWidget other;
      other.show();
      other.activateWindow();
      ASSERT_TRUE(PumpUntil([&] { return QApplication::activeWindow() == &other; }));
      other.hide();
      ASSERT_EQ(QApplication::activeWindow(), nullptr);
    }
    for (int box = 0; box < road.boxes; ++box) {
      WhenOpen<QMessageBox>([](QMessageBox& open) { open.button(QMessageBox::Ok)->click(); });
      platform::ShowMessageBox({.text = "answered"});
    }
    if (road.keyboard_in_the_program) {
      EXPECT_TRUE(PumpUntil([&] { return QApplication::activeWindow() == &window; }));
    } else {
      EXPECT_FALSE(PumpUntil([] { return QApplication::activeWindow() != nullptr; }, 1500ms));
    }
  }
}

TEST(QtUserInterfaceTest, ASaveDialogFromAWorkerGivesThePathWithTheDefaultExtension) {
  const std::string name = "vcl_dialog_" + std::to_string(getpid());
  auto answer = std::async(std::launch::async, [&] {
    platform::FileDialogRequest request;
    request.kind = platform::FileDialogKind::kSave;
    request.initial_folder = "/tmp";
    request.filter = "Text (*.txt)|*.txt|All|*.*";
    request.default_extension = "txt";
    return platform::ShowFileDialog(request);
  });
  QStringList filters;
  WhenOpen<QFileDialog>([&](QFileDialog& dialog) {
    filters = dialog.nameFilters();
    dialog.selectFile(QString::fromStdString(name));
    static_cast<QDialog&>(dialog).accept();  // the dialog's own accept, as its button does
  });
  const auto choice = Await(answer);
  ASSERT_TRUE(choice.has_value());
  EXPECT_THAT(choice->paths, ::testing::ElementsAre("/tmp/" + name + ".txt"));
  EXPECT_EQ(choice->filter_index, 1);
  EXPECT_EQ(filters, QStringList({"Text (*.txt)", "All (*.*)"}));
}

// A save dialog without a folder of its own starts in the user's documents folder, and one whose
// caller decides about replacing a file does not ask about it.
TEST(QtUserInterfaceTest, ASaveDialogStartsInTheDocumentsFolderAndCanLeaveReplacingToItsCaller) {
  const std::string home = "/tmp/vcl_home_" + std::to_string(getpid());
  const std::string documents = home + "/Papers";
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(documents)));
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(home + "/.config")));
  {
    QFile dirs(QString::fromStdString(home + "/.config/user-dirs.dirs"));
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
    QFile existing(QString::fromStdString(documents + "/list.xlsx"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  }
  ScopedEnvironment environment("HOME", home);
  environment.Set("XDG_CONFIG_HOME", home + "/.config");
  auto answer = std::async(std::launch::async, [] {
    platform::FileDialogRequest request;
    request.kind = platform::FileDialogKind::kSave;
    request.confirm_overwrite = false;
    return platform::ShowFileDialog(request);
  });
  QString started;
  WhenOpen<QFileDialog>([&](QFileDialog& dialog) {
    started = dialog.directory().absolutePath();
    dialog.findChild<QLineEdit*>("fileNameEdit")->setText("list.xlsx");
    static_cast<QDialog&>(dialog).accept();
  });
  // A question about replacing would keep the dialog open: it is closed, and the test fails.
  if (!PumpUntil(
          [&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; })) {
    ADD_FAILURE() << "the dialog asked about replacing the file";
    for (int round = 0;
         round < 500 && answer.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready;
         ++round) {
      if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) modal->reject();
      QApplication::processEvents();
    }
  }
  const auto choice = answer.get();
  EXPECT_EQ(started.toStdString(), documents);
  ASSERT_TRUE(choice.has_value());
  EXPECT_THAT(choice->paths, ::testing::ElementsAre(documents + "/list.xlsx"));
  QDir(QString::fromStdString(home)).removeRecursively();
}

TEST(QtUserInterfaceTest, MessagesToTheMainFormRunOnTheGuiThreadAndFreeTheirRecords) {
  TForm main_form(nullptr);
  Application().SetMainForm(&main_form);
  std::vector<std::string> handled;
  const auto gui_thread = std::this_thread::get_id();
  bool on_gui_thread = true;
  main_form.OnMessage = [&](TObject*, const TMessage& message) -> int64_t {
    on_gui_thread = on_gui_thread && std::this_thread::get_id() == gui_thread;
    handled.push_back(std::to_string(message.number) + ":" + std::string(message.text) +
                      (message.record ? "+record" : ""));
    return message.argument * 2;
  };
  std::atomic<int> destroyed{0};
  auto sent = std::async(std::launch::async, [&] {
    platform::PostedMessage message{1125, 0, "login", nullptr};
    message.record = std::make_unique<platform::test_support::CountingPostedRecord>(destroyed);
    EXPECT_TRUE(platform::PostToMainForm(std::move(message)));
    return platform::SendToMainForm(6024, 21, "send");
  });
  EXPECT_EQ(Await(sent), 42);
  EXPECT_TRUE(PumpUntil([&] { return handled.size() == 2; }));
  EXPECT_THAT(handled, ::testing::ElementsAre("1125:login+record", "6024:send"));
  EXPECT_TRUE(on_gui_thread);
  EXPECT_EQ(destroyed.load(), 1);
  Application().SetMainForm(nullptr);
  platform::PostedMessage orphan{1126, 0, "nobody", nullptr};
  orphan.record = std::make_unique<platform::test_support::CountingPostedRecord>(destroyed);
  EXPECT_FALSE(platform::PostToMainForm(std::move(orphan)));
  EXPECT_EQ(destroyed.load(), 2);
}

TEST(ApplicationTest, WaitingOnTheGuiThreadForAnotherThreadKeepsTheGuiLoopRunning) {
  LoopCounter loop;
  std::atomic<bool> answered{false};
  std::thread worker([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    answered = true;
  });
  Application().WaitUntil([&] { return answered.load(); });
  worker.join();
  EXPECT_GE(loop.turns, 3);
}

// The visible window of that title's push button.
QPushButton* ButtonOfWindow(const QString& title) {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->isVisible() && window->windowTitle() == title)
      return window->findChild<QPushButton*>();
  }
  return nullptr;
}

TEST(WorkerFormTest, AFormMadeOnAWorkerRunsItsHandlersThereAndItsWidgetsOnTheGuiThread) {
  std::atomic<bool> handler_on_worker{false};
  auto result = std::async(std::launch::async, [&] {
    TForm form(nullptr);
    form.SetCaption("worker");
    auto* ok = new TQVButton(&form);
    ok->SetParent(&form);
    ok->SetCaption("OK");
    const auto worker = std::this_thread::get_id();
    ok->OnClick = [&](TObject*) {
      handler_on_worker = std::this_thread::get_id() == worker;
      ok->SetCaption("clicked");  // a property written from the handler reaches the widget
      form.SetModalResult(mrOk);
    };
    return form.ShowModal();
  });
  ASSERT_TRUE(PumpUntil([&] { return ButtonOfWindow("worker") != nullptr; }));
  QPushButton* button = ButtonOfWindow("worker");
  EXPECT_EQ(button->text(), "OK");
  EXPECT_EQ(button->thread(), QApplication::instance()->thread());
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(Await(result), mrOk);
  EXPECT_TRUE(handler_on_worker.load());
}

// A worker's modal form is modal over the worker's other forms only: a form of the GUI thread
// (the main window) stays usable and no application-modal window blocks it, and a second worker
// shows its own modal form at the same time.
TEST(WorkerFormTest, AWorkersModalFormLeavesTheGuiThreadsWindowsAndOtherWorkersAlone) {
  TForm main(nullptr);
  main.SetCaption("main");
  main.Show();
  std::promise<void> first_open;
  auto dialog = [](const char* caption, std::promise<void>* opened) {
    return std::async(std::launch::async, [caption, opened] {
      TForm behind(nullptr);
      behind.SetCaption(std::string(caption) + " behind");
      behind.Show();
      TForm form(nullptr);
      form.SetCaption(caption);
      auto* ok = new TQVButton(&form);
      ok->SetParent(&form);
      ok->SetModalResult(mrOk);
      form.OnShow = [&behind, opened](TObject*) {
        EXPECT_FALSE(behind.Enabled()) << "the worker's other form waits for its dialog";
        if (opened != nullptr) opened->set_value();
      };
      const TModalResult result = form.ShowModal();
      EXPECT_TRUE(behind.Enabled()) << "and takes input again when the dialog closed";
      return result;
    });
  };
  auto first = dialog("first", &first_open);
  auto second = dialog("second", nullptr);
  ASSERT_TRUE(PumpUntil(
      [&] { return ButtonOfWindow("first") != nullptr && ButtonOfWindow("second") != nullptr; }));
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_TRUE(main.Widget()->isEnabled());
  QTest::mouseClick(ButtonOfWindow("second"), Qt::LeftButton);
  EXPECT_EQ(Await(second), mrOk);
  QTest::mouseClick(ButtonOfWindow("first"), Qt::LeftButton);
  EXPECT_EQ(Await(first), mrOk);
}

// A box that a worker's dialog shows without an owner belongs to that dialog.
TEST(WorkerFormTest, ABoxOfAWorkersDialogIsModalOverThatDialogOnly) {
  auto result = std::async(std::launch::async, [] {
    TForm form(nullptr);
    form.SetCaption("asking");
    auto* ok = new TQVButton(&form);
    ok->SetParent(&form);
    ok->OnClick = [&form](TObject*) {
      platform::ShowMessageBox(
          {"", "Sure?", platform::MessageBoxIcon::kQuestion, MessageBoxButtons::kOkCancel});
      form.SetModalResult(mrOk);
    };
    return form.ShowModal();
  });
  ASSERT_TRUE(PumpUntil([&] { return ButtonOfWindow("asking") != nullptr; }));
  QWidget* dialog = ButtonOfWindow("asking")->window();
  QWidget* parent = nullptr;
  Qt::WindowModality modality = Qt::NonModal;
  WhenOpen<QMessageBox>([&](QMessageBox& box) {
    parent = box.parentWidget();
    modality = box.windowModality();
    box.button(QMessageBox::Ok)->click();
  });
  QTest::mouseClick(ButtonOfWindow("asking"), Qt::LeftButton);
  EXPECT_EQ(Await(result), mrOk);
  EXPECT_EQ(parent, dialog);
  EXPECT_EQ(modality, Qt::WindowModal);
}

}  // namespace
}  // namespace vcl
