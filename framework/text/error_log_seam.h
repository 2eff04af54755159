// Where the text checks write their error lines: by default the framework log's error entries
// (log/framework_log.h: LogError, and LogErrorTagged when a tag is given). The writer is one narrow
// function so that tests can read the lines without a log configuration.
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
