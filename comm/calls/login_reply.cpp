/*
 * Opens a log-in reply as a record view over the caller's field definitions and reads the assigned
 * user number from it.
 */
#include "comm/calls/login_reply.h"

#include "comm/records/host_pkg_opr.h"

namespace qvcom {
namespace {

constexpr char kLoginReplySection[] = "NTUSRLGNZ";
constexpr char kUserNumberField[] = "USRNBR";

}  // namespace

std::string LoginReplyUserNumber(const std::string& reply,
                                 const FieldDefinitionTable& definitions) {
  const CHostPkgOpr login(reply, definitions);
  // Has to run before the field is read: an error reply throws here, so its content is not taken
  // for a user number.
  login.CheckError(std::string());
  return login.GetFieldValue(kLoginReplySection, kUserNumberField, 0, false);
}

}  // namespace qvcom
