/*
 * Keeps the fixed table of function names and, beside it, one atomic body slot per row. A name is
 * searched linearly to a row, and the row's position in the table then selects its slot, so
 * installing and looking up a body meet at the same place. An empty slot is read as
 * NotServedLegacyBody, which lets callers invoke the body they get without a null check.
 */
#include "sdk/dispatch/legacy_functions.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>

#include "sdk/dispatch/message_buffer.h"

namespace {

// Compared in this order.
constexpr std::array<LegacyFunction, 18> kLegacyFunctions{{
    {"Login", LegacyOutput::kNothing},
    {"Logout", LegacyOutput::kNothing},
    {"GetAccInfo", LegacyOutput::kRecordFromPointer},
    {"GetTransInfo", LegacyOutput::kTableFromPointer},
    {"ListMode", LegacyOutput::kTableFromArray},
    {"ListAccount", LegacyOutput::kTableFromPointer},
    {"Payment", LegacyOutput::kTableFromPointer},
    {"GetPaymentInfo", LegacyOutput::kTableFromPointer},
    {"QueryAgentList", LegacyOutput::kRecordFromArray},
    {"AgentRequest", LegacyOutput::kNothing},
    {"GetAgentInfo", LegacyOutput::kTableFromPointer},
    {"GetAgentDetail", LegacyOutput::kTableFromPointer},
    {"GetNewNotice", LegacyOutput::kTableFromArray},
    {"GetSysInfo", LegacyOutput::kTableFromPointer},
    {"SetAlive", LegacyOutput::kNothing},
    {"SetConfig", LegacyOutput::kNothing},
    {"VerifySignature", LegacyOutput::kNothing},
    {"GetOrderStatus", LegacyOutput::kTableFromPointer},
}};

// The body of each row, by the row's index; null means NotServedLegacyBody.
std::array<std::atomic<LegacyBody>, kLegacyFunctions.size()> g_bodies{};

// Pointer subtraction works only for a reference into kLegacyFunctions itself; a copied row would
// give a meaningless index. The third row, GetAccInfo, gives 2.
size_t IndexOf(const LegacyFunction& function) {
  return static_cast<size_t>(&function - kLegacyFunctions.data());
}

}  // namespace

std::span<const LegacyFunction> LegacyFunctions() { return kLegacyFunctions; }

const LegacyFunction* FindLegacyFunction(const QVString& name) {
  const auto found = std::find_if(kLegacyFunctions.begin(), kLegacyFunctions.end(),
                                  [&name](const LegacyFunction& row) { return name == row.name; });
  return found == kLegacyFunctions.end() ? nullptr : &*found;
}

LegacyBody InstalledLegacyBody(const LegacyFunction& function) {
  const LegacyBody body = g_bodies[IndexOf(function)].load();
  return body != nullptr ? body : &NotServedLegacyBody;
}

// An empty slot is reported as NotServedLegacyBody, so a null return can only mean that the name
// has no row. The exchange swaps in one atomic step, so two concurrent installers cannot both
// receive the same predecessor.
LegacyBody SetLegacyBody(const QVString& name, LegacyBody body) {
  const LegacyFunction* function = FindLegacyFunction(name);
  if (function == nullptr) return nullptr;
  const LegacyBody previous = g_bodies[IndexOf(*function)].exchange(body);
  return previous != nullptr ? previous : &NotServedLegacyBody;
}

QVString LegacyNotServedMessage() { return "[QVSDK] This function is not served by this build."; }

int NotServedLegacyBody(LegacyCall& call) {
  CopyToMessageBuffer(call.message, LegacyNotServedMessage());
  return -9;
}
