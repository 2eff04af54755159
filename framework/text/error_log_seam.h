// Where the text checks write their error lines. The module installs the framework log's error
// entries (LogError, and LogErrorTagged when a tag is given) at its start
// (framework/system/framework_seams.h); until a writer is installed the lines are dropped, as the
// log itself drops them before the module loaded its store. The writer is one narrow function so
// that tests can read the lines without a log configuration.
//
// Threads: any thread may write or replace the writer; a writer is called without the seam's lock
// held and must itself be safe to call from several threads.
#pragma once

#include <functional>
#include <string>

// text: the entry's text; tag: the context put in front as "[" tag "]", empty for none.
using ErrorLogWriter = std::function<void(const std::string& text, const std::string& tag)>;

// Installs writer and returns the one it replaces; an empty writer drops the lines.
ErrorLogWriter SetErrorLogWriter(ErrorLogWriter writer);

// Writes one error entry through the installed writer. Never raises.
void WriteErrorLog(const std::string& text, const std::string& tag);
