// The bank's conversion plug-ins, which the manager's plug-in download form asks for through a
// logged-in user's session, as fixed-width calls:
//
//   DCPLGQRY  (XmlComm)  the plug-ins on offer: DCPLGQRYX (NTBNBR) in, DCPLGQRYZ (PLUGID, PLUGVR,
//                        PLUGNM, PLUGDS, STATUS, VADTIM, VODTIM) out, one record a plug-in;
//                        none until a test offers some
//   DCPLGLOG  (XmlComm)  the report of a download: DCPLGLOGX (NTBNBR, PLUGID, PLUGVR, OPRTYP) in,
//                        nothing out
//
// and each offered plug-in's file, the server file "DCPLUGIN/" + PLUGNM (transaction 4106).
// The client sends both as data-type "2" requests, which QVSDK passes to the host under their own
// names once the installation's request definitions know them.
#pragma once

#include <string>
#include <vector>

namespace hostsim {

class HostSim;
struct FixedWidthRequest;

inline constexpr char kPluginListInterface[] = "DCPLGQRY";
inline constexpr char kPluginReportInterface[] = "DCPLGLOG";
inline constexpr char kPluginFileFolder[] = "DCPLUGIN/";

struct OfferedPlugin {
  std::string id;           // PLUGID
  std::string version;      // PLUGVR
  std::string file_name;    // PLUGNM, also the server file's name below kPluginFileFolder
  std::string description;  // PLUGDS
  std::string status = "A";
  std::string valid_from;   // VADTIM
  std::string valid_until;  // VODTIM
  std::string content;      // the file's bytes
  bool file_served = true;  // false: the file service refuses the name
};

// Adds the definitions above; nothing is offered.
void RegisterPluginTransactions(HostSim& host);

// The plug-ins every later DCPLGQRY lists, in order, and their files.
void OfferPlugins(HostSim& host, const std::vector<OfferedPlugin>& plugins);

// The DCPLGLOG reports received so far, oldest first.
std::vector<FixedWidthRequest> PluginReports(HostSim& host);

}  // namespace hostsim
