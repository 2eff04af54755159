// The program `setup`. With a display that answers it runs with its windows
// (setup/window/window_road.h); without one, or with --console, it runs the installer's start-up
// and wizard without widgets, as an operator who accepts every page would, and answers every
// question box with its default except that a failure box answers Abort (so a failing copy stops
// rather than retrying for ever). It is started in the installer's folder, where Setup.xml lies:
//
//   setup [--console] [--language CHS|CHSBIG5|ENG] [--folder INSTALL_FOLDER]
//
// The language is the system's unless given (with windows, the one the language dialog shows
// first); the install folder is the previous installation's or Setup.xml's Default unless given
// (with windows, the folder page proposes the one given; a previous installation's folder cannot
// be changed, as in the wizard, and a box or line says so). Without windows page five's ReadMe
// and program are not opened: there is no desktop to show them (the ReadMe is named instead).
// Progress and every message go to standard error, the message boxes' texts in the terminal's character set
// (qvplatform/console_text.h) with the installer's title as their caption. Exit code 0 after a
// complete installation, 1 when it stopped, 2 for a wrong command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct SetupOptions {
  std::string language;  // empty: the system's
  std::string folder;    // empty: the proposed one
  bool console = false;  // no windows even with a display
};

inline constexpr char kSetupUsage[] =
    "usage: setup [--console] [--language CHS|CHSBIG5|ENG] [--folder INSTALL_FOLDER]\n";

// The options, or nullopt with the reason in `error`.
std::optional<SetupOptions> ParseSetupCommandLine(const std::vector<std::string>& arguments,
                                                  std::string& error);

// The road without windows.
int RunSetupProgram(const SetupOptions& options);
