// Writing a whole text to a file, or to a pipe that takes it at once (the typed login's two lines
// for the manager's input). The terminal is written through terminal_output.h, never waiting.
#pragma once

#include <string>

// Writes the whole text to the descriptor; false when the descriptor no longer takes it.
bool WriteAll(int fd, const std::string& text);
