// The request text of one HTTP request, by service type:
// - "HTTP" and "HTTPS": the whole body, whatever its content type;
// - any other type ("HTTPWEB"): the parameter list of the request, every entry (name, "=", value)
//   followed by CR LF, the first entry that begins "REQDATA=" (exact case) giving the request text
//   without those 8 characters. The list holds the query string's parameters and, for a body of
//   content type application/x-www-form-urlencoded, the body's before them; each entry
//   URL-decoded with "+" read as a blank. Without a REQDATA entry the whole list is the text.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Whether the type takes the body as it is.
bool TakesWholeBody(std::string_view service_type);

// The decoded entries of a query or form text "a=1&b=2", in their order.
std::vector<std::pair<std::string, std::string>> ParseParameters(std::string_view text);

// The request text of an HTTP request; target is the request line's target (path and query).
std::string HttpRequestText(std::string_view service_type, const std::string& body,
                            std::string_view content_type, std::string_view target);
