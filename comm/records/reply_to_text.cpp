#include "comm/records/reply_to_text.h"

#include "comm/records/host_pkg_opr.h"

namespace qvcom {

std::string ReplyToText(const std::string& package, const FieldDefinitionTable& definitions,
                        bool base64) {
  const CHostPkgOpr reply(package, definitions);
  // The local text of an error code is always empty: the host's own message is the error.
  reply.CheckError(std::string());
  return reply.ToText(base64);
}

}  // namespace qvcom
