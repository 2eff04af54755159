// The base module's dialogs open several at once, each shown by a thread of its own (a login
// per session): each at a place of its own, so that none hides another, and each kept above its
// owner's window, the main window, by the desktop (its transient parent).
#include <gtest/gtest.h>

#include <QPoint>
#include <QWidget>
#include <QWindow>
#include <atomic>
#include <memory>
#include <thread>

#include "base/forms/base_form_host.h"
#include "forms/form_host.h"
#include "forms/vcl_forms/component_form_view.h"
#include "forms_without_texts.h"
#include "offscreen_environment.h"
#include "vcl/application.h"
#include "vcl/form.h"

namespace {

using vcl::test_support::PumpUntil;

// One dialog shown modally by a worker thread of its own, until the user closes it.
class WorkerDialog final : public forms::FormEvents {
 public:
  WorkerDialog(forms::FormHost& host, uint64_t owner) {
    thread_ = std::thread([this, &host, owner] {
      host.ShowModal("TContactTipFrm", owner, *this);
      window_.store(nullptr);  // freed by the host
      ended_.store(true);
    });
  }
  ~WorkerDialog() override {
    Close();
    PumpUntil([this] { return ended_.load(); });
    thread_.join();
  }

  void Attach(forms::FormView& view) override {
    window_.store(&static_cast<forms::ComponentFormView&>(view).form());
  }
  void Fire(const std::string&, const std::string&) override {}

  // The dialog's window while it is on screen (GUI thread), else null.
  QWidget* Shown() {
    vcl::TForm* window = window_.load();
    QWidget* widget = window != nullptr ? window->Widget() : nullptr;
    return widget != nullptr && widget->isVisible() ? widget : nullptr;
  }
  // The user closes it with the title bar's button; true once it closed.
  bool Close() {
    if (QWidget* widget = Shown()) widget->close();
    return PumpUntil([this] { return ended_.load(); });
  }

 private:
  std::atomic<vcl::TForm*> window_{nullptr};
  std::atomic<bool> ended_{false};
  std::thread thread_;
};

class DialogPlacesTest : public ::testing::Test {
 protected:
  DialogPlacesTest() {
    main_ = vcl::Create<vcl::TForm>(nullptr);
    main_->SetBounds(0, 0, 400, 300);
    main_->SetVisible(true);
    vcl::Application().SetMainForm(main_);
  }
  ~DialogPlacesTest() override {
    vcl::Application().SetMainForm(nullptr);
    vcl::Free(main_);
  }

  QWindow* MainWindow() { return main_->Widget()->windowHandle(); }

  forms_test::FormsWithoutTexts texts_;
  base_forms::BaseFormHost host_;
  vcl::TForm* main_ = nullptr;
};

TEST_F(DialogPlacesTest, DialogsOpenAtOnceLieApartAboveTheMainWindow) {
  // The first names the main window as its owner; the second names no window (a caller that
  // gave none), which is the main window too.
  auto first = std::make_unique<WorkerDialog>(host_, main_->Handle());
  ASSERT_TRUE(PumpUntil([&] { return first->Shown() != nullptr; }));
  WorkerDialog second(host_, 0);
  ASSERT_TRUE(PumpUntil([&] { return second.Shown() != nullptr; }));

  const QPoint first_place = first->Shown()->pos();
  const QPoint second_place = second.Shown()->pos();
  EXPECT_GT(second_place.x(), first_place.x());
  EXPECT_GT(second_place.y(), first_place.y());
  for (QWidget* dialog : {first->Shown(), second.Shown()}) {
    ASSERT_NE(dialog->windowHandle(), nullptr);
    EXPECT_EQ(dialog->windowHandle()->transientParent(), MainWindow());
  }

  // Once the first closed, its place is free: the next dialog opens there, not on the second.
  ASSERT_TRUE(first->Close());
  first.reset();
  WorkerDialog third(host_, main_->Handle());
  ASSERT_TRUE(PumpUntil([&] { return third.Shown() != nullptr; }));
  EXPECT_EQ(third.Shown()->pos(), first_place);
}

}  // namespace
