// The start of the update program QVAs after a session's first successful login: a user token
// from the bank (host code 2008, interface "HELTOKEN", USERTOKEN.USRTKN of the reply), the user
// number and the corporation number become QVAs's three arguments. QVAs is the program "QVAs" in
// the manager's own folder, started directly with an argument array (no shell, so no text of the
// bank's reaches a command line), not waited for. A failed token request skips the start; a
// missing program is logged and the session goes on.
//
// Threads: runs on the session thread, without the login lock or a gate unit.
#pragma once

#include <functional>
#include <string>
#include <vector>

class ManagerPort;
class QVSdkMain;
class SessionStore;
class TQVCom;

class AssistantStarter {
 public:
  // Asks the bank for the user token; raises TException when the request fails.
  using TokenSource = std::function<std::string()>;
  // Starts the program with its arguments (argv[0] is the program path); false when it cannot.
  // By default platform::SpawnDetached.
  using Spawner =
      std::function<bool(const std::string& program, const std::vector<std::string>& arguments)>;

  AssistantStarter(std::string program, TokenSource token, SessionStore& store, ManagerPort* log,
                   Spawner spawner = {});

  void operator()(QVSdkMain& session) const;

 private:
  std::string program_;
  TokenSource token_;
  SessionStore& store_;
  ManagerPort* log_;
  Spawner spawner_;
};

// The token through the process's host communication binding.
AssistantStarter::TokenSource UserTokenFromBank(TQVCom* com);
