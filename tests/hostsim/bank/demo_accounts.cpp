/*
 * Scripts NTQACLST on the host as a fixed two-account reply laid out by the field definitions
 * registered just before it, and supplies the matching branch and currency texts.
 */
#include "hostsim/bank/demo_accounts.h"

#include "hostsim/transactions/fixed_width_calls.h"
#include "qvplatform/literal_text.h"

namespace hostsim {
namespace {

// The account list as the host reads its request and writes its reply.
constexpr char kAccountListDefinitions[] =
    "[NTQACLSTX]\r\nPkgLen=12\r\nRELNBR=0&10C\r\nCCYNBR=10&2C\r\n"
    "[NTQACLSTZ]\r\nPkgLen=49\r\nBBKNBR=0&2C\r\nACCNBR=2&35C\r\nCCYNBR=37&2C\r\nRELNBR=39&10C\r\n";

}  // namespace

void ServeDemoAccounts(HostSim& host) {
  // Each field is given as offset&width: RELNBR at 39 with 10 characters ends at 49, the PkgLen of
  // NTQACLSTZ.
  AddFixedWidthDefinitions(host, kAccountListDefinitions);
  ScriptFixedWidthReply(
      host, "NTQACLST",
      {.sections = {
           {"NTQACLSTZ",
            {{{"BBKNBR", "75"}, {"ACCNBR", "755900012310201"}, {"CCYNBR", "10"}, {"RELNBR", "R1"}},
             {{"BBKNBR", "75"},
              {"ACCNBR", "755900012310202"},
              {"CCYNBR", "10"},
              {"RELNBR", "R1"}}}}}});
}

PropertyFiles DemoPropertyFiles() {
  // The keys 75 and 10 must stay equal to the BBKNBR and CCYNBR values scripted above.
  return {{"newhostparam.ini", "[NCBBKNBR]\r\n75=" + platform::Cp936(u8"深圳") +
                                   "\r\n[SYCCYNBR]\r\n10=" + platform::Cp936(u8"人民币") + "\r\n"}};
}

}  // namespace hostsim
