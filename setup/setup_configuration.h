// Setup.xml, the file that drives the installer: its template restore from Setup.bak, the "_$"
// variables replaced by plain text substitution of the whole file, and the settings map of a
// language section. Both files are named relative to the installer's current folder.
//
// The run works on Setup.xml's text in memory: each step takes the bytes the file holds after the
// step before, returns the bytes it holds after this one, and writes the file only as a record.
// A package folder the user cannot write (a read-only medium, another user's folder) keeps an
// older Setup.xml, perhaps expanded for another installation; the failed write changes nothing of
// this run, which parses its own text.
//
// Variables of the start-up pass: _$WindowsDir, _$SystemDir, _$SysDate, _$DeskFolder,
// _$MenuFolder, _$ProgramFiles and _$Ent (CR LF); the copy adds _$InstallingPath and _$GlobalKey.
// A name that is not in a pass's map stays in the text. Window thread only.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "qvplatform/file_system.h"

namespace XML {
class Node;
}

inline constexpr char kSetupXml[] = "Setup.xml";
inline constexpr char kSetupBak[] = "Setup.bak";

// Variable names to values, applied in byte order of the names.
using SetupVariables = std::map<std::string, std::string>;
// Setting names to values.
using SetupSettings = std::map<std::string, std::string>;

// At every start: Setup.xml becomes the template's bytes (written in text mode); on the first
// run, when there is no template yet, the template is made from Setup.xml. A file that cannot be
// written is left as it is, silently. Returns the bytes Setup.xml holds after the step (the
// template's in text mode, or Setup.xml's own on the first run); nullopt when neither file can be
// read.
std::optional<std::string> RestoreSetupTemplate(
    platform::FileSystem& fs = platform::DefaultFileSystem());

// Replaces every occurrence of every name in `setupXml` (Setup.xml's bytes) by its value; returns
// the bytes of the result written in text mode, and writes them to Setup.xml where it can (a
// failed write is silent and changes nothing of the result).
std::string ExpandSetupVariables(const std::string& setupXml, const SetupVariables& variables,
                                 platform::FileSystem& fs = platform::DefaultFileSystem());

// The start-up pass's variables, from the system folders and today's date.
SetupVariables StartupVariables();

// The settings of a language section: every child of its element "Setup" by name, its value the
// name of the child's first child node (a setting's text as written), empty when it has none.
// An empty map without a "Setup" element.
SetupSettings ReadSetupSettings(const XML::Node* languageNode);

// A setting's value, empty when absent.
std::string SettingOf(const SetupSettings& settings, const std::string& name);

// The list separator of Setup.xml: blank and semicolon.
inline constexpr char kListSeparator[] = " ;";
