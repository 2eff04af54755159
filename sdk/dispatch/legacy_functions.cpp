#include "dispatch/legacy_functions.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "dispatch/message_buffer.h"

namespace {

// Compared in this order; a family replaces NotServedLegacyBody in its rows by its bodies.
constexpr std::array<LegacyFunction, 18> kLegacyFunctions{{
    {"Login", LegacyOutput::kNothing, &NotServedLegacyBody},
    {"Logout", LegacyOutput::kNothing, &NotServedLegacyBody},
    {"GetAccInfo", LegacyOutput::kRecordFromPointer, &NotServedLegacyBody},
    {"GetTransInfo", LegacyOutput::kTableFromPointer, &NotServedLegacyBody},
    {"ListMode", LegacyOutput::kTableFromArray, &NotServedLegacyBody},
    {"ListAccount", LegacyOutput::kTableFromPointer, &NotServedLegacyBody},
    {"Payment", LegacyOutput::kTableFromPointer, &NotServedLegacyBody},
    {"GetPaymentInfo", LegacyOutput::kTableFromPointer, &NotServedLegacyBody},
    {"QueryAgentList", LegacyOutput::kRecordFromArray, &NotServedLegacyBody},
    {"AgentRequest", LegacyOutput::kNothing, &NotServedLegacyBody},
    {"GetAgentInfo", LegacyOutput::kTableFromPointer, &NotServedLegacyBody},
    {"GetAgentDetail", LegacyOutput::kTableFromPointer, &NotServedLegacyBody},
    {"GetNewNotice", LegacyOutput::kTableFromArray, &NotServedLegacyBody},
    {"GetSysInfo", LegacyOutput::kTableFromPointer, &NotServedLegacyBody},
    {"SetAlive", LegacyOutput::kNothing, &NotServedLegacyBody},
    {"SetConfig", LegacyOutput::kNothing, &NotServedLegacyBody},
    {"VerifySignature", LegacyOutput::kNothing, &NotServedLegacyBody},
    {"GetOrderStatus", LegacyOutput::kTableFromPointer, &NotServedLegacyBody},
}};

}  // namespace

std::span<const LegacyFunction> LegacyFunctions() { return kLegacyFunctions; }

const LegacyFunction* FindLegacyFunction(const QVString& name) {
  const auto found = std::find_if(kLegacyFunctions.begin(), kLegacyFunctions.end(),
                                  [&name](const LegacyFunction& row) { return name == row.name; });
  return found == kLegacyFunctions.end() ? nullptr : &*found;
}

QVString LegacyNotServedMessage() { return "[QVSDK] This function is not served by this build."; }

int NotServedLegacyBody(LegacyCall& call) {
  CopyToMessageBuffer(call.message, LegacyNotServedMessage());
  return -9;
}
