// The most a command line's login may hold: the login name and the password as two lines (or as
// the first two lines of a credentials file), line ends included. The manager reads no more; the
// run command's prompt holds its typed lines to it, so that nothing it hands over is refused.
#pragma once

#include <cstddef>

namespace platform {

inline constexpr size_t kLargestCredentials = 4096;

}  // namespace platform
