// The suite of TQVCom's tests on both back ends (qvcom_back_end.h): the back end of a test's
// parameter, made by MakeQvComBackEnd, and QvComBackEndTest, the fixture with a binding on its
// module and InitCom run through it. A test file instantiates its suite with
//   INSTANTIATE_TEST_SUITE_P(BackEnds, MyTest, qvtest::kQvComBackEnds, qvtest::BackEndName);
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "double_back_end.h"
#include "host_back_end.h"
#include "qvcom_back_end.h"

namespace qvtest {

enum class QvComBackEndKind { kDouble, kHost };

inline std::unique_ptr<QvComBackEnd> MakeQvComBackEnd(
    QvComBackEndKind kind, QvComDefinitions definitions = QvComDefinitions::kSuite) {
  if (kind == QvComBackEndKind::kDouble) return std::make_unique<DoubleBackEnd>(definitions);
  return std::make_unique<HostBackEnd>(definitions);
}

inline std::string BackEndName(const ::testing::TestParamInfo<QvComBackEndKind>& info) {
  return info.param == QvComBackEndKind::kDouble ? "Double" : "LibraryAgainstHost";
}

inline const auto kQvComBackEnds =
    ::testing::Values(QvComBackEndKind::kDouble, QvComBackEndKind::kHost);

// The suite's fixture: a back end, a binding on its module and InitCom run through it.
class QvComBackEndTest : public ::testing::TestWithParam<QvComBackEndKind> {
 protected:
  void SetUp() override {
    backEnd_ = MakeQvComBackEnd(GetParam());
    com_ = std::make_unique<TQVCom>(backEnd_->module());
    backEnd_->Connect(*com_);
  }
  void TearDown() override {
    com_.reset();
    backEnd_.reset();
  }

  QvComBackEnd& host() { return *backEnd_; }
  TQVCom& com() { return *com_; }

  std::unique_ptr<QvComBackEnd> backEnd_;
  std::unique_ptr<TQVCom> com_;
};

}  // namespace qvtest
