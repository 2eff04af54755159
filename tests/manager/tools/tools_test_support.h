// What the tests of the operator tools share: a temporary installation (InstallPath, the system
// folders and a registry of its own), message texts that are their ids, a recording user
// interface, and the options of the manager read and written directly.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/config/registry_helpers.h"
#include "installation/test_installation.h"
#include "manager/core/options/manager_options.h"
#include "platform/fake_user_interface.h"
#include "platform/scoped_user_interface.h"
#include "qvplatform/registry.h"
#include "support/id_language_layer.h"

namespace tools_test {

class ToolsEnvironment {
 public:
  ToolsEnvironment()
      : installation_(
            qvtest::InstallationPlan().InstallPathValue().SystemFolders().Named("qv-tools")),
        ui_(std::make_shared<platform::test_support::FakeUserInterface>()),
        scopedUi_(ui_) {}

  qvtest::TestInstallation& installation() { return installation_; }
  const std::string& install() const { return installation_.install(); }
  platform::test_support::FakeUserInterface& ui() { return *ui_; }

  // The texts of every message box shown so far.
  std::vector<std::string> Boxes() const {
    std::vector<std::string> texts;
    for (const auto& box : ui_->MessageBoxes()) texts.push_back(box.text);
    return texts;
  }

  // An option as stored, and whether it is stored at all.
  static bool HasOption(const std::string& name) {
    RegistryValueMap values;
    ReadReg(platform::kHKeyLocalMachine, manager::OptionsKey("QVSDK"), values);
    return values.count(name) != 0;
  }
  static std::string Option(const std::string& name) {
    return manager::GetOption(name, false, QVString());
  }
  static void SetOption(const std::string& name, const std::string& value) {
    manager::SetOption(name, value);
  }
  static void RemoveOption(const std::string& name) {
    static_cast<void>(platform::ProcessRegistry().DeleteValue(
        platform::kHKeyLocalMachine, manager::OptionsKey("QVSDK"), name));
  }

 private:
  qvtest::TestInstallation installation_;
  ScopedIdLanguageLayer language_;
  std::shared_ptr<platform::test_support::FakeUserInterface> ui_;
  platform::test_support::ScopedUserInterface scopedUi_;
};

}  // namespace tools_test
