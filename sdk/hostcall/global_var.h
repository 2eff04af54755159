// TGlobalVar: the module's process-wide run-time holder. Its TSysDateTime base is the module's
// server clock; it also holds the finance-format DataProcessor, the notice parameters (section
// QVSDK-NOTICE of the system parameter tables) and the host transaction codes that count as
// operations (the keys of SIGNEDPRID.TXT). LoadFrequencyConfig (frequency_config.h) refreshes all
// of it at every login.
//
// Lifetime: the module's start routine creates the one object (default constructor) and keeps it
// in g_GlobalVar; the stop routine deletes it, when no request runs.
//
// Threads: the server clock is atomic (TSysDateTime); the other members are guarded by one lock,
// so a login may refresh them while requests of other users read them. Readers get copies, or
// shared ownership of the DataProcessor, which is never changed after it is handed out.
#pragma once

#include <map>
#include <memory>
#include <shared_mutex>
#include <string>

#include "framework/packets/data_processor.h"
#include "framework/text/sys_date_time.h"

class TGlobalVar : public TSysDateTime {
 public:
  using TextMap = std::map<std::string, std::string>;

  // Difference 0, empty maps, no DataProcessor.
  TGlobalVar();
  ~TGlobalVar();
  TGlobalVar(const TGlobalVar&) = delete;
  TGlobalVar& operator=(const TGlobalVar&) = delete;

  // The finance-format processor; null until the first LoadFrequencyConfig.
  std::shared_ptr<const DataProcessor> GetDataProcessor() const;
  void SetDataProcessor(std::shared_ptr<const DataProcessor> processor);

  TextMap GetNoticeParams() const;
  void SetNoticeParams(const TextMap& params);

  // Whether the code is a key of the signed transaction codes (exact comparison).
  bool IsSignedCode(const std::string& code) const;
  TextMap GetSignedCodes() const;
  void SetSignedCodes(const TextMap& codes);

 private:
  mutable std::shared_mutex lock_;
  std::shared_ptr<const DataProcessor> dataProcessor_;
  TextMap noticeParams_;
  TextMap signedCodes_;
};

// The module's process-wide holder: null until the start routine creates it, null again after the
// stop routine deleted it.
extern TGlobalVar* g_GlobalVar;
