// TBusiInfo: the business part of the system information. It writes the business option
// "EncryptLocal" of the registry to the store under "SYS:BUSI:ENCRYPTLOCAL" (a one-byte bool);
// nothing in the system reads it back. The object keeps nothing: the value lives in the store.
//
// Failures: the store binding's TException passes unchanged. Threads: no lock; the value goes to
// the calling thread's store container.
#pragma once

class TBusiInfo {
 public:
  TBusiInfo() = default;
  virtual ~TBusiInfo() = default;
  TBusiInfo(const TBusiInfo&) = delete;
  TBusiInfo& operator=(const TBusiInfo&) = delete;

  // SetEncryptLocal(false).
  void Init();
  void SetEncryptLocal(bool value);
};

namespace busi_info_keys {
inline constexpr char kEncryptLocal[] = "SYS:BUSI:ENCRYPTLOCAL";
}  // namespace busi_info_keys
