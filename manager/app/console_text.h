// The program's console without a window: its lines and message boxes go to the terminal in the
// terminal's character set (UTF-8 when the locale variables LC_ALL, LC_CTYPE or LANG, the first
// one set, name it), converted from the active code page; the log files keep theirs. A password
// read from a terminal is not echoed.
#pragma once

#include <istream>
#include <map>
#include <string>

// Whether the terminal takes UTF-8, by the locale variables of the environment.
bool ConsoleIsUtf8(const std::map<std::string, std::string>& environment);

// A text of the active code page as the console shows it.
std::string ConsoleText(const std::string& text);

// Shows a prompt to the user who types the input of that descriptor: on the terminal the input
// comes from, also when standard output and error go elsewhere (a file, as the run command's
// do). Nothing when the input is no terminal: nobody types it then.
void PromptOnTerminal(int input, const std::string& prompt);

// One line of standard input (without its line end); with hidden set and standard input a
// terminal, the typed characters are not echoed (the line end the user typed is shown on the
// terminal). False at the end of the input.
bool ReadInputLine(std::istream& in, std::string& line, bool hidden);
