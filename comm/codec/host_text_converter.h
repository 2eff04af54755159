// The seam through which the packet codec converts the texts it writes or reads with conversion:
// the calling thread's language converter (simplified Chinese of the host to the user's language
// and back). The codec never owns a converter; the caller keeps it alive while the writer or
// reader that points to it is in use.
#pragma once

#include <string>

namespace qvcom {

// Directions of Convert, as the language converter numbers them.
enum HostTextDirection : int {
  kTowardsHost = 0,  // a user's text on its way to the host
  kFromHost = 1,     // a host text on its way to the user
};

class HostTextConverter {
 public:
  virtual ~HostTextConverter() = default;
  virtual std::string Convert(const std::string& text, int direction) = 0;
};

}  // namespace qvcom
