/*
 * Turns C string lists into an InstallationPlan and keeps the resulting installation in one
 * process-wide pointer, which also owns the characters of the returned path. That path therefore
 * stays valid only until QvTestRemoveInstallation or the next successful creation.
 */
#include "installation/test_installation_c.h"

#include <stdio.h>
#include <stdlib.h>

#include <exception>
#include <filesystem>
#include <memory>

#include "installation/test_installation.h"

namespace {
std::unique_ptr<qvtest::TestInstallation> g_installation;
}  // namespace

extern "C" const char* QvTestCreateInstallation(const char* prefix, const char* const* folders,
                                                const char* const* files) {
  try {
    qvtest::InstallationPlan plan;
    plan.Named(prefix).RegistryThroughEnvironment();
    for (; folders != nullptr && *folders != nullptr; ++folders) plan.Folders({*folders});
    // files[1] is read only once files[0] is known not to be NULL, so {a, b, NULL} gives one pair
    // and then stops.
    for (; files != nullptr && files[0] != nullptr && files[1] != nullptr; files += 2) {
      plan.With({files[0], files[1]});
    }
    g_installation = std::make_unique<qvtest::TestInstallation>(plan);
    const std::string run = g_installation->root() + "run";
    std::filesystem::create_directories(run);
    ::setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
    return g_installation->install().c_str();
  } catch (const std::exception& e) {
    fprintf(stderr, "cannot make the test installation: %s\n", e.what());
    exit(2);
  }
}

extern "C" void QvTestRemoveInstallation(void) { g_installation.reset(); }
