// The texts of the session's steps: a message id's text without its id, then a step mark.
#pragma once

#include <string>

inline constexpr char kStatusLogin[] = "SDKM200";    // login sequence, keep-alive call
inline constexpr char kStatusWaiting[] = "SDKM201";  // waiting, gate steps
inline constexpr char kStatusLoginCall[] = "SDKM202";
inline constexpr char kStatusXmlComm[] = "SDKM203";

std::string StatusText(const char* id, const std::string& step);
