// A stand-in program that records how it was started, and a test's wait for that record.
//
// The stand-in (a shell script) adds its arguments, one a line, to its record whole: it writes
// the record's old text and its own lines under a temporary name beside it, then renames that
// over the record. A reader therefore finds either no record or a whole one; a reader that waited
// only for the file to exist could read it between the writer's creating it and writing into it
// (an empty text, on a busy machine). A second start adds its lines after the first's, so that a
// test that expects one start sees a second.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace qvtest {

// The text of a shell script (its "#!" line first) that adds its arguments to the record at
// `record`, an absolute path.
std::string ArgumentRecorderScript(const std::string& record);

// The record's text once it exists, or nullopt when it does not within `hang_bound`: a bound that
// only keeps a test that waits for a start that never comes from hanging, far beyond any
// machine's time for a start that comes.
std::optional<std::string> WaitForRecord(
    const std::string& record, std::chrono::seconds hang_bound = std::chrono::seconds(120));

}  // namespace qvtest
