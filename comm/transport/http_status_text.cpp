/*
 * Turns an HTTP status code into the one-line text that callers hand on as the reason of a
 * failure. HttpStatusText writes the number and joins it to the wording that TextOf finds, first
 * by exact code in a constant table and then by the range of the code. Nothing here changes state,
 * so calls may come from several threads at once.
 */
#include "comm/transport/http_status_text.h"

#include <algorithm>
#include <iterator>

namespace qvcom {
namespace {

struct StatusRow {
  // The same type as the status that libcurl writes for CURLINFO_RESPONSE_CODE, so the comparison
  // in TextOf needs no conversion.
  long code;
  const char* text;
};

// The search compares codes one by one, so the rows need no order, but of two rows with the same
// code only the first would be found. A text spread over several literals is joined by the
// compiler without a separator, so each piece but the last must end in its own space.
constexpr StatusRow kStatusTexts[] = {
    {100, "The request can be continued"},
    {101, "The server has switched protocols in an upgrade header"},
    {200, "The request completed successfully"},
    {201, "The request has been fulfilled and resulted in the creation of a new resource"},
    {202,
     "The request has been accepted for processing, but the processing has not been completed"},
    {203,
     "The returned meta information in the entity-header is not the definitive set available "
     "from the origin server"},
    {204, "The server has fulfilled the request, but there is no new information to send back"},
    {205,
     "The request has been completed, and the client program should reset the document view "
     "that caused the request to be sent to allow the user to easily initiate another input "
     "action"},
    {206, "The server has fulfilled the partial GET request for the resource"},
    {300, "The server couldn't decide what to return"},
    {301,
     "The requested resource has been assigned to a new permanent URI, and any future "
     "references to this resource should be done using one of the returned URIs"},
    {302, "The requested resource resides temporarily under a different URI"},
    {303,
     "The response to the request can be found under a different URI and should be retrieved "
     "using a GET HTTP verb on that resource"},
    {304, "The requested resource has not been modified"},
    {305, "The requested resource must be accessed through the proxy given by the location field"},
    {307, "The redirected request keeps the same HTTP verb. HTTP/1.1 behavior"},
    {400, "The request could not be processed by the server due to invalid syntax"},
    {401, "The requested resource requires user authentication"},
    {402, "Not currently implemented in the HTTP protocol"},
    {403, "The server understood the request, but is refusing to fulfill it"},
    {404, "The server has not found anything matching the requested URI"},
    {405, "The HTTP verb used is not allowed"},
    {406, "No responses acceptable to the client were found"},
    {407, "Proxy authentication required"},
    {408, "The server timed out waiting for the request"},
    {409,
     "The request could not be completed due to a conflict with the current state of the "
     "resource"},
    {410,
     "The requested resource is no longer available at the server, and no forwarding address "
     "is known"},
    {411, "The server refuses to accept the request without a defined content length"},
    {412,
     "The precondition given in one or more of the request header fields evaluated to false "
     "when it was tested on the server"},
    {413,
     "The server is refusing to process a request because the request entity is larger than "
     "the server is willing or able to process"},
    {414,
     "The server is refusing to service the request because the request URI is longer than the "
     "server is willing to interpret"},
    {415,
     "The server is refusing to service the request because the entity of the request is in a "
     "format not supported by the requested resource for the requested method"},
    {449, "The request should be retried after doing the appropriate action"},
    {500,
     "The server encountered an unexpected condition that prevented it from fulfilling the "
     "request"},
    {501, "The server does not support the functionality required to fulfill the request"},
    {502,
     "The server, while acting as a gateway or proxy, received an invalid response from the "
     "upstream server it accessed in attempting to fulfill the request"},
    {503, "The service is temporarily overloaded"},
    {504, "The request was timed out waiting for a gateway"},
    {505,
     "The server does not support, or refuses to support, the HTTP protocol version that was "
     "used in the request message"},
};

// Gives a pointer to a string literal, which stays valid for the whole run and must not be freed.
// The result is never null, so HttpStatusText can append it without a check.
const char* TextOf(long status) {
  const auto row = std::find_if(std::begin(kStatusTexts), std::end(kStatusTexts),
                                [&](const StatusRow& r) { return r.code == status; });
  // An exact row must win before the ranges are tried: 404 has its own wording, while 418 has no
  // row and falls through to "Request error".
  if (row != std::end(kStatusTexts)) return row->text;
  if (status >= 400 && status <= 499) return "Request error";
  if (status >= 500 && status <= 599) return "Server error";
  // Reached by codes without a row outside 400 to 599: 306 ends here, and so do 0 and 600.
  return "Unknown status code";
}

}  // namespace

// std::to_string makes the left operand a std::string, which is what lets the two plain C strings
// be added after it. For 599 the parts are "599", " - " and "Server error".
std::string HttpStatusText(long status) { return std::to_string(status) + " - " + TextOf(status); }

}  // namespace qvcom
