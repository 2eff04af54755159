// The requests the HTTP service refuses before it processes them, and the text of each refusal
// (the manager's message id that the error packet carries). A refused request's connection is
// closed after the answer, since the rest of its bytes are not read.
//
// The service takes request bodies as they are sent: it never inflates one. A Content-Encoding
// other than identity, or a Transfer-Encoding other than chunked, is refused from the header
// alone, as is a Content-Length above the largest request, so that no byte of such a body is read.
#pragma once

#include <httplib.h>

#include <cstddef>
#include <cstdint>
#include <string>

enum class RequestRefusal {
  kNone,
  kBodyTooLarge,    // a body above the largest request, stated or read
  kEncodedBody,     // a content or transfer coding the service does not take
  kHeaderTooLarge,  // a header beyond its bytes or lines
  kNoRoom,          // no room in the gathering budget for the request's bytes
};

// The refusal that the request's header decides; kNone when its body may be read.
RequestRefusal RefusalByHeader(const httplib::Headers& headers, size_t largest_request);

// The body length that a Content-Length value states, read as the HTTP library reads it: white
// space and a sign before the digits pass, reading ends at the first other byte (no digit: 0),
// and a number beyond the range reads as the largest one.
uint64_t StatedBodyLength(const std::string& value);

// The message id of the refusal's text ("SDKM233" ...); empty for kNone.
const char* RefusalMessageId(RequestRefusal refusal);
