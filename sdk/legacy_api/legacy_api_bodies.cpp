/*
 * Connects the legacy function table to the fixed-argument functions. Small adapters give
 * functions of different signatures the one shape the table calls, taking the inputs from a
 * LegacyCall and writing the result pointer or array, length and message back into it.
 * InstallLegacyApiBodies registers each row by name, and has to run before a body can be reached
 * through the table.
 */
#include "sdk/legacy_api/legacy_api_bodies.h"

#include <array>

#include "sdk/dispatch/legacy_functions.h"
#include "sdk/legacy_api/account_functions.h"
#include "sdk/legacy_api/agency_functions.h"
#include "sdk/legacy_api/notice_functions.h"
#include "sdk/legacy_api/payment_functions.h"

namespace {

// A function with a module-owned result of its argument text.
template <int (*Function)(const char*, char**, int*, char*)>
int PointerBody(LegacyCall& call) {
  // The buffer's address is stored in the call, so the buffer outlives this function and its
  // release falls to whoever holds the call.
  return Function(call.argument.c_str(), &call.resultPointer, &call.resultLength, call.message);
}

// A function that writes its result into the caller's array.
template <int (*Function)(const char*, char*, int*, char*)>
int ArrayBody(LegacyCall& call) {
  return Function(call.argument.c_str(), call.resultArray, &call.resultLength, call.message);
}

int PaymentBody(LegacyCall& call) {
  return PaymentImpl(call.argument.c_str(), call.detail.c_str(), &call.resultPointer,
                     &call.resultLength, call.message);
}

int AgentRequestBody(LegacyCall& call) {
  return AgentRequestImpl(call.argument.c_str(), call.detail.c_str(), call.message);
}

// Takes no argument text, so whatever the call carries as argument or detail is ignored.
int GetNewNoticeBody(LegacyCall& call) {
  return GetNewNoticeImpl(call.resultArray, &call.resultLength, call.message);
}

struct BodyRow {
  const char* name;
  LegacyBody body;
};

// The size must match the rows: one row too many does not compile, while one too few leaves an
// entry with a null name and body that the loop below would still install.
constexpr std::array<BodyRow, 12> kBodies{{
    {"GetAccInfo", &PointerBody<&GetAccInfoAImpl>},
    {"GetTransInfo", &PointerBody<&GetTransInfoAImpl>},
    {"ListMode", &ArrayBody<&ListModeImpl>},
    {"ListAccount", &PointerBody<&ListAccountAImpl>},
    {"Payment", &PaymentBody},
    {"GetPaymentInfo", &PointerBody<&GetPaymentInfoImpl>},
    {"QueryAgentList", &ArrayBody<&QueryAgentListImpl>},
    {"AgentRequest", &AgentRequestBody},
    {"GetAgentInfo", &PointerBody<&GetAgentInfoImpl>},
    {"GetAgentDetail", &PointerBody<&GetAgentDetailImpl>},
    {"GetNewNotice", &GetNewNoticeBody},
    {"GetOrderStatus", &PointerBody<&GetOrderStatusImpl>},
}};

}  // namespace

void InstallLegacyApiBodies() {
  for (const BodyRow& row : kBodies) SetLegacyBody(row.name, row.body);
}
