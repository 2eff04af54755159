// Writing the run's lines, its prompts and the manager's copied output.
#pragma once

#include <string>

// Writes the whole text to the descriptor; false when the descriptor no longer takes it (a
// terminal that went is no failure of the run).
bool WriteAll(int fd, const std::string& text);
