// The program with its window: TMainFrm over the manager's assembly, its commands from the
// command line run as the window's (the start command, the log-in command with the credentials
// handed to the login dialog), and the GUI loop until the window closes or a stop signal comes.
//
// Threads: the GUI thread (the one that initialised the component layer).
#pragma once

#include <atomic>
#include <functional>

#include "manager/app/command_line.h"
#include "manager/app/credentials_reader.h"
#include "manager/forms/mainform/main_frm.h"
#include "qvplatform/user_interface.h"

class ManagerAssembly;
class ManagerMonitors;

// The window's services over the program's parts.
manager::MainFrmServices MainWindowServices(ManagerAssembly& assembly, ManagerMonitors& monitors);

// Makes and shows the main form, the base module's dialogs installed as windows
// (manager/core/startup/base_dialog_forms.h); null (the error shown in a box) when its creation
// failed, in which case the program ends without running its loop.
manager::TMainFrm* OpenMainWindow(ManagerAssembly& assembly, ManagerMonitors& monitors);

// Runs the window: the GUI loop until the window closed or stop became true, the command line's
// commands (the start without its information box, then the login) run first inside it, where a
// stop signal also ends the boxes they open; returns the exit code. Frees the form. The login's
// credentials are read from the source beside the loop, which answers meanwhile; log_in runs the
// login with them on the GUI thread once they came. The log list's lines and the start's outcome
// are also said on the console (say), as the program without a window says them, so that a
// script that starts the program finds them.
int RunMainWindow(manager::TMainFrm* form, const ProgramOptions& options,
                  const CredentialsSource& credentials_source,
                  const std::function<void(CredentialsOutcome)>& log_in,
                  const std::function<void(const std::string&)>& say,
                  const std::atomic<bool>& stop);
