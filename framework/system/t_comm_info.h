// TCommInfo: the communication part of the system information. It holds and offers nothing: the
// communication settings are read where they are used (the host environment by SysInfo::Init, the
// host and proxy settings by the base module's login). It has no initialisation.
#pragma once

class TCommInfo {
 public:
  TCommInfo() = default;
  virtual ~TCommInfo() = default;
  TCommInfo(const TCommInfo&) = delete;
  TCommInfo& operator=(const TCommInfo&) = delete;
};
