// The program `setup` with its windows: the start-up's checks (their messages in boxes), then the
// welcome picture fades in, the language dialog asks, and the frame shows maximised behind the
// wizard, which runs modally to its end; the frame then closes and the program ends. The same
// start-up and wizard logic as the headless road (setup/app/setup_program.h), shown on forms.
//
// Runs on the GUI thread (the component layer's GUI must run) until the program's end, in the
// installer's folder as its current folder. A test hands in its own file system, registry and
// launcher.
#pragma once

#include <string>

#include "qvplatform/file_system.h"
#include "qvplatform/registry.h"
#include "setup/shell_launcher.h"
#include "setup/system_utilities.h"

struct SetupWindowEnvironment {
  platform::FileSystem& fs = platform::DefaultFileSystem();
  platform::Registry& registry = platform::ProcessRegistry();
  ShellLauncher& launcher = SystemShellLauncher();
  // The installer's own file, which the copy leaves out of the install folder.
  std::string installerFileName = GetProgramFileName();
};

// The language preselected in the language dialog is `language` (CHS, CHSBIG5, ENG), the
// system's when empty. The folder page proposes `folder` (the command line's install folder)
// in place of Setup.xml's Default, when not empty; a previous installation's folder is kept, and
// a box says that the folder given is not used. Exit code 0 after the wizard's Finish, 1 when
// the program ended before.
int RunSetupWindow(const std::string& language, const std::string& folder = std::string(),
                   const SetupWindowEnvironment& environment = SetupWindowEnvironment());
