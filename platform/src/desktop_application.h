// Which program the desktop opens a file with (internal to the platform): the default
// application of the file's type as xdg-mime names it, and whether that is a graphical program.
// A program of a desktop entry marked Terminal=true runs in a terminal: started from the manager,
// it would take the operator's own terminal (a text editor showing a code page 936 log as
// mojibake), so the opener does not start it.
#pragma once

#include <string>
#include <string_view>

namespace platform::desktop {

// Whether a desktop entry's text describes a program with a window of its own: its group
// "[Desktop Entry]" has an Exec line and is neither marked Terminal=true nor Hidden=true. False
// with the reason otherwise.
bool IsGraphicalEntry(std::string_view entry, std::string* reason);

// Whether the desktop opens the local file with a graphical program: its type and that type's
// default application come from xdg-mime (each run bounded by a few seconds), whose desktop entry
// is looked for in the applications folders of $XDG_DATA_HOME (~/.local/share) and
// $XDG_DATA_DIRS (/usr/local/share:/usr/share), the first found counting. False with the reason
// otherwise (no xdg-mime, no type, no default application, no entry, not graphical).
bool OpensGraphically(const std::string& path, std::string* reason);

}  // namespace platform::desktop
