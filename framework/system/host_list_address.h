// The address of the bank's server list (QVHOSTS2.TXT), as the login fetches it and the system
// check tests it: the field url of the setting "connect" when it is not blank, else the setting
// HostListUrl. A plain "http:" address is refused unless the setting AllowPlainHostListUrl is "1":
// the list names the servers a user's password goes to.
//
// Threads: any thread that may read the settings file (settings_file.h); raises what it raises.
#pragma once

#include <string>

struct HostListAddress {
  std::string url;
  // Why the address may not be used, as a message id with its value (SDKM301 none is set,
  // "SDKM302  ;" + url a plain http address), put into words where it is shown; empty when it
  // may be used.
  std::string refusal;
};

HostListAddress GetHostListAddress();
