// A fixed-width transaction of the calls' tests on the simulated host: it reads the request
// package by the test's field definitions, records its header's user number and records, and
// answers a reply package of the scripted records.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "comm/records/field_definition_table.h"
#include "comm/records/host_pkg_opr.h"
#include "hostsim/server/host_server.h"

namespace calls_test {

// A fixed-width request as the host read it.
struct ReceivedPackage {
  std::string interfaceName;
  std::string prefix;      // bytes in front of the package
  std::string userNumber;  // header bytes 76 to 101, trimmed
  std::map<std::string, std::vector<qvcom::CHostPkgOpr::FieldMap>> sections;
};

// Interface section to its records.
using ReplyRecords = std::map<std::string, std::vector<qvcom::CHostPkgOpr::FieldMap>>;

class FixedWidthHost {
 public:
  explicit FixedWidthHost(const std::string& definitions) {
    TIni ini;
    ini.LoadFromStream(definitions);
    table_ = std::make_unique<qvcom::IniFieldDefinitionTable>(ini);
  }

  // Serves code; prefixLength bytes in front of the package are the caller's prefix.
  void Serve(hostsim::HostSim& host, int code, size_t prefixLength = 0) {
    host.Register(code, [this, prefixLength](hostsim::RequestReader& request, hostsim::HostState&) {
      ReceivedPackage received{request.String()};
      const std::string text = request.String();
      received.prefix = text.substr(0, prefixLength);
      const std::string package = text.substr(prefixLength);
      const qvcom::CHostPkgOpr parsed(package, *table_);
      received.userNumber = Trimmed(package.substr(76, 26));
      for (const std::string& name : parsed.InterfaceNames()) {
        for (int index = 0; index < parsed.RecordCount(name); ++index) {
          parsed.GetRecordAsMap(received.sections[name].emplace_back(), name, index, false);
        }
      }
      if (before_) before_();
      {
        std::lock_guard lock(mutex_);
        received_.push_back(received);
      }
      return hostsim::ReplyWriter().String(Reply(received.interfaceName)).Finish();
    });
  }

  void Script(const ReplyRecords& records) {
    std::lock_guard lock(mutex_);
    reply_ = records;
  }
  // Runs on the host's thread before each answer (a test holds a call there).
  void BeforeAnswer(std::function<void()> hook) { before_ = std::move(hook); }

  ReceivedPackage Last() {
    std::lock_guard lock(mutex_);
    return received_.empty() ? ReceivedPackage{} : received_.back();
  }

 private:
  static std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? ""
                                      : text.substr(first, text.find_last_not_of(' ') - first + 1);
  }

  std::string Reply(const std::string& interfaceName) {
    std::lock_guard lock(mutex_);
    qvcom::CHostPkgOpr package(qvcom::RequestHeader{interfaceName, "", "20260101120000", "", ""},
                               *table_);
    for (const auto& [name, records] : reply_) {
      for (size_t index = 0; index < records.size(); ++index) {
        package.SetRecordFromMap(records[index], name, static_cast<int>(index), false);
      }
    }
    return package.Build();
  }

  std::unique_ptr<qvcom::IniFieldDefinitionTable> table_;
  std::function<void()> before_;
  std::mutex mutex_;
  std::vector<ReceivedPackage> received_;
  ReplyRecords reply_;
};

}  // namespace calls_test
