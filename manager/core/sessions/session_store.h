// What a session reads of the global store: the user and corporation numbers of the logged-in
// user and the statistics switch (table SYS:PROP:SYSPARAM, section QVSDKUSERLOG, key ONOROFF).
// The default reads the framework's system information and gdm; tests install a double.
//
// Threads: called from session threads; every read may raise TException.
#pragma once

#include <string>

class SessionStore {
 public:
  virtual ~SessionStore() = default;
  virtual std::string UserNumber() = 0;         // SYS:USER:USERNO
  virtual std::string CorporationNumber() = 0;  // SYS:CORP:CORNBR
  virtual std::string StatisticsSwitch() = 0;   // "ON" turns the statistics on
};

// The store of the process: the framework's SysInfo and gdm (empty texts while they are missing).
SessionStore& DefaultSessionStore();
