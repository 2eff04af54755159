// TCorpInfo: the company part of the system information: what the system knows of the logged-in
// customer company, under "SYS:CORP:" keys of the store. Init writes neutral defaults at start-up;
// the base module's login engine fills the values from the host's login replies. The object keeps
// nothing: every accessor is one typed store operation (GDM) with a fixed key.
//
// One-character values (company and administration type) are stored as a text of that character,
// the zero character as the empty text; the getter returns the first character of the stored text
// or the zero character.
//
// Failures: every accessor lets the store binding's TException pass; a getter of a key never
// written raises it (GetYurMch and GetPropCorps until the first login). A failed write in Init
// ends Init there. Threads: no lock; the store keeps one container per registered thread.
#pragma once

#include <map>
#include <string>

class TCorpInfo {
 public:
  TCorpInfo() = default;
  virtual ~TCorpInfo() = default;
  TCorpInfo(const TCorpInfo&) = delete;
  TCorpInfo& operator=(const TCorpInfo&) = delete;

  // Writes, in order: CORNBR, RELNBR, GRPRELNBR, CORPCTRL (empty), CORPTYPE "N", ADMTYP "S",
  // MCHNBR (empty), MCHBUS false. YURMCH, RSV50Z and PROPCORPS stay unwritten.
  void Init();

  void SetCorNbr(const std::string& value);
  std::string GetCorNbr() const;
  void SetRelNbr(const std::string& value);
  std::string GetRelNbr() const;
  void SetGrpRelNbr(const std::string& value);
  std::string GetGrpRelNbr() const;
  void SetCorpCtrl(const std::string& value);
  void SetCorpType(char type);
  char GetCorpType() const;
  void SetAdmTyp(char type);
  void SetMchNbr(const std::string& value);
  std::string GetMchNbr() const;
  void SetYurMch(const std::string& value);
  std::string GetYurMch() const;
  void SetMchBus(bool value);
  bool GetMchBus() const;
  void SetRsv50Z(const std::string& value);
  // The related companies, relation number -> company name, in relation-number order.
  std::map<std::string, std::string> GetPropCorps() const;
};

namespace corp_info_keys {
inline constexpr char kCorNbr[] = "SYS:CORP:CORNBR";
inline constexpr char kRelNbr[] = "SYS:CORP:RELNBR";
inline constexpr char kGrpRelNbr[] = "SYS:CORP:GRPRELNBR";
inline constexpr char kCorpCtrl[] = "SYS:CORP:CORPCTRL";
inline constexpr char kCorpType[] = "SYS:CORP:CORPTYPE";
inline constexpr char kAdmTyp[] = "SYS:CORP:ADMTYP";
inline constexpr char kMchNbr[] = "SYS:CORP:MCHNBR";
inline constexpr char kYurMch[] = "SYS:CORP:YURMCH";
inline constexpr char kMchBus[] = "SYS:CORP:MCHBUS";
inline constexpr char kRsv50Z[] = "SYS:CORP:RSV50Z";
inline constexpr char kPropCorps[] = "SYS:CORP:PROPCORPS";
}  // namespace corp_info_keys
