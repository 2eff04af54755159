/*
 * Answers the plug-in calls on the simulated host with scripted fixed-width replies. Registration
 * adds the record layouts and scripts an empty list and an empty report reply. A later offer
 * scripts a new list and updates the host's files from the same vector, so that a listed name and
 * its served file agree. Reports are not stored here but filtered out of the host's recorded
 * fixed-width requests.
 */
#include "hostsim/transactions/plugin_transactions.h"

#include "hostsim/server/host_server.h"
#include "hostsim/transactions/fixed_width_calls.h"

namespace hostsim {
namespace {

// The interfaces' layouts: offset "&" length and the type L (text, left-aligned).
constexpr char kPluginDefinitions[] =
    "[DCPLGQRYX]\r\nPkgLen=10\r\nNTBNBR=0&10L\r\n"
    "[DCPLGQRYZ]\r\nPkgLen=391\r\nPLUGID=0&60L\r\nPLUGVR=60&30L\r\nPLUGNM=90&60L\r\n"
    "PLUGDS=150&200L\r\nSTATUS=350&1L\r\nVADTIM=351&20L\r\nVODTIM=371&20L\r\n"
    "[DCPLGLOGX]\r\nPkgLen=101\r\nNTBNBR=0&10L\r\nPLUGID=10&60L\r\nPLUGVR=70&30L\r\n"
    "OPRTYP=100&1L\r\n";

}  // namespace

void RegisterPluginTransactions(HostSim& host) {
  // Each PkgLen is the end of its last field, such as 371 + 20 = 391 for DCPLGQRYZ, so widening a
  // field moves the later offsets and the length.
  AddFixedWidthDefinitions(host, kPluginDefinitions);
  OfferPlugins(host, {});
  ScriptFixedWidthReply(host, kPluginReportInterface, FixedWidthReply{});
}

void OfferPlugins(HostSim& host, const std::vector<OfferedPlugin>& plugins) {
  FixedWidthReply list;
  std::vector<FixedWidthRecord>& records = list.sections["DCPLGQRYZ"];
  for (const OfferedPlugin& plugin : plugins) {
    records.push_back({{"PLUGID", plugin.id},
                       {"PLUGVR", plugin.version},
                       {"PLUGNM", plugin.file_name},
                       {"PLUGDS", plugin.description},
                       {"STATUS", plugin.status},
                       {"VADTIM", plugin.valid_from},
                       {"VODTIM", plugin.valid_until}});
  }
  // The operator[] above creates the section even for no plug-ins; clearing leaves a reply without
  // sections. The records reference dangles from here on.
  if (records.empty()) list.sections.clear();
  ScriptFixedWidthReply(host, kPluginListInterface, std::move(list));
  host.Configure([&plugins](ServerContent& content) {
    for (const OfferedPlugin& plugin : plugins) {
      const std::string name = kPluginFileFolder + plugin.file_name;
      if (plugin.file_served) {
        content.files[name] = plugin.content;
      } else {
        // Matters when an earlier offer served the same name.
        content.files.erase(name);
      }
    }
  });
}

std::vector<FixedWidthRequest> PluginReports(HostSim& host) {
  std::vector<FixedWidthRequest> reports;
  for (FixedWidthRequest& request : FixedWidthRequests(host)) {
    if (request.interfaceName == kPluginReportInterface) reports.push_back(std::move(request));
  }
  return reports;
}

}  // namespace hostsim
