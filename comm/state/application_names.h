// The process-wide application-name texts that InitCom sets: APPNAM, and APPNAM followed directly
// by Version, which the header of every fixed-width request carries. Thread-safe: the last
// InitCom of any thread wins.
#pragma once

#include <string>

namespace qvcom {

void SetApplicationNames(const std::string& name, const std::string& version);
std::string ApplicationName();
std::string ApplicationNameVersion();

}  // namespace qvcom
