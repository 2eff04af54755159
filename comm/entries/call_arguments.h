// The arguments of the host-call entries as the calls take them, and their results handed out
// in the library's buffers (state/com_buffers.h).
#pragma once

#include <cstdint>
#include <string>

#include "comm/state/com_buffers.h"
#include "framework/types/t_exception.h"

namespace qvcom::entries {

// A text argument; null reads as the empty text.
inline std::string TextArgument(const char* text) { return text != nullptr ? text : ""; }

// A data argument of a length: a negative length, or data missing for a positive one, is
// refused with TException.
std::string BytesArgument(const char* data, int32_t length, const char* what);

// The result in a new buffer behind out (left alone when out is null), its length behind
// length (when not null).
void HandOut(const std::string& result, char** out, uint32_t* length = nullptr);

}  // namespace qvcom::entries
