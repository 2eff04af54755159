// The error texts that the exports write into error buffers: at most kQvComErrorTextMaxLength
// (255) bytes and a zero byte, cut before a double-byte character that would not fit whole, so
// that a Chinese text never ends in half a character.
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace qvcom {

// The part of the text that fits an error buffer.
std::string_view FittingErrorText(std::string_view text);

// Writes the fitting part and a zero byte into a buffer of kQvComErrorTextSize bytes; a null
// buffer is left alone.
void WriteErrorText(char* buffer, std::string_view text) noexcept;

// The text of a failure that is not one of the library's own (null: not even a std::exception).
std::string UnexpectedFailureText(const std::exception* error);

}  // namespace qvcom
