// Where the text checks write their error lines: the framework log's error entries (LogError, and
// LogErrorTagged when a tag is given). The writer is one narrow function so that the checks do not
// depend on the log's configuration and tests can read the lines.
//
// The default writer hands the line to the platform's diagnostics (qvplatform/log.h) until a
// module installs the framework log's writer at start-up.
//
// Threads: any thread may write or replace the writer; a writer is called without the seam's lock
// held and must itself be safe to call from several threads.
#pragma once

#include <functional>
#include <string>

// text: the entry's text; tag: the context put in front as "[" tag "]", empty for none.
using ErrorLogWriter = std::function<void(const std::string& text, const std::string& tag)>;

// Installs writer and returns the one it replaces; an empty writer restores the default.
ErrorLogWriter SetErrorLogWriter(ErrorLogWriter writer);

// Writes one error entry through the installed writer. Never raises.
void WriteErrorLog(const std::string& text, const std::string& tag);
