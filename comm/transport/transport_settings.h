// The transport's settings: the time-outs of its callers and the bank's roots trusted for HTTPS.
#pragma once

#include <string>

namespace qvcom {

inline constexpr char kChannelPostTimeoutSetting[] = "ChannelPostTimeoutMs";
inline constexpr char kHttpRequestTimeoutSetting[] = "HttpRequestTimeoutMs";
inline constexpr char kHttpComTimeoutSetting[] = "HttpComTimeoutMs";
inline constexpr char kRequestUrlTimeoutSetting[] = "RequestUrlTimeoutMs";

// The setting's value in milliseconds; a value that is no positive integer gives the default of
// the table of settings.
int TimeoutSetting(const char* name);

// The bytes of the file named by the setting BankRootCertificates (a relative path lies below
// the installation folder), read through the platform's file system; empty when there is none,
// and then only the system's roots are trusted.
std::string BankRootsForHttps();

}  // namespace qvcom
