// The user number that a log-in reply assigns: USRNBR of its first NTUSRLGNZ record, which every
// later fixed-width request header of the thread carries.
#pragma once

#include <string>

#include "comm/records/field_definition_table.h"

namespace qvcom {

// The reply's user number; an error reply raises its error (CHostPkgOpr::CheckError) instead.
std::string LoginReplyUserNumber(const std::string& reply, const FieldDefinitionTable& definitions);

}  // namespace qvcom
