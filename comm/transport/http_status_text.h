// The reply text of an HTTP status other than 200: the decimal code, " - " and the code's text
// ("404 - The server has not found anything matching the requested URI"); codes without a row
// read "Request error" (400-499), "Server error" (500-599) or "Unknown status code".
#pragma once

#include <string>

namespace qvcom {

std::string HttpStatusText(long status);

}  // namespace qvcom
