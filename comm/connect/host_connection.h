// Connecting the calling thread's channel: the host walk and the host's field definitions.
//
// ConnectHost (entry "host:port"): the host is the text before the first ":" in lower case, the
// port the rest as written; HTTPS when the port begins with "443" (4430 too). A channel to the
// servlet path is made and becomes the thread's, its handshake runs (naming the crypto
// library's stored chain), and the crypto library's trust check must accept the host's chain.
//
// ConnectFirstHost walks the entries in order (empty ones skipped): the first that connects and
// answers the connection test (TestCom with "通讯测试") keeps its channel. After every connected
// host the communication log gets an INFO entry "connected" with the entry as its subject, the
// test's outcome aside. A host that fails loses its channel and the next one is tried; when none
// works the last failure's text is thrown.
//
// Failure texts: QVCM102 (an entry without ":"), the channel's TIoException text (creation or
// handshake), QVCM103 (the chain is refused), the connection test's text.
//
// The proxy setting is kept in its stored form (proxy_password.h) and cleared for each post.
#pragma once

#include <string>
#include <vector>

#include "comm/state/thread_global_data.h"

namespace qvcom {

inline constexpr char kServletPath[] = "QV4Servlet/QVServer";

// TException with the failure text; on a refused chain the channel stays in the state.
void ConnectHost(ThreadGlobalData& state, const std::string& entry, const std::string& servletPath,
                 const std::string& proxy);

void ConnectFirstHost(ThreadGlobalData& state, const std::vector<std::string>& hosts,
                      const std::string& servletPath, const std::string& proxy);

// "flddef.ini", CR LF and "svrflddef.ini" of the host, unconverted, into the state's field
// definition table. False when either file cannot be fetched (the table stays as it was).
bool LoadFieldDefinitions(ThreadGlobalData& state);

}  // namespace qvcom
