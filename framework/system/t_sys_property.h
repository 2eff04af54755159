// TSysProperty: the bank's system parameter tables, kept whole in the global store under
// "SYS:PROP:" keys, and every look-up the system makes in them.
//
// The bank supplies the tables as encrypted INI files in the property folder ("SysProp\");
// LoadWithKey decrypts nine of them, puts their texts into the charset of the active language and
// replaces each table in the store. Every other operation reads the store afresh, so all modules
// and threads attached to one store container see one set of tables, and a reload takes effect
// for every reader at its next call. The object holds no data; each module keeps one instance in
// g_SysProperty.
//
// Sources by job: t_sys_property.cpp (whole tables, sections, items, links),
// t_sys_property_loading.cpp (LoadWithKey and the encrypted-file loaders),
// t_sys_property_cities.cpp (province and city look-ups), t_sys_property_codes.cpp (code tables,
// currencies, named parameters).
//
// Look-ups never raise on missing data: an absent table, section, entry or record gives the empty
// text, an empty record or the look-up's default. A whole-table Get (and GetCityKey, which reads
// a whole table) of a table never stored raises the store binding's TException, as does every
// failing store call; nothing is caught here. LoadEncryptIni (and so LoadWithKey) raises
// TException "QVFR040" naming the file it cannot read.
//
// Threads: a calling thread must be registered with the store first. The look-ups take no lock
// (each store call is one guarded operation of the store); LoadWithKey serialises concurrent
// reloads of the module, so that two reloads never interleave their writes. Readers on other
// threads may see some tables of a reload already new and others still old.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "framework/types/qv_property.h"
#include "framework/types/qv_string.h"

class TIni;
class TIniPlus;

class TSysProperty {
 public:
  using Record = std::map<std::string, std::string>;
  using RecordList = std::vector<Record>;

  // The name is not kept.
  explicit TSysProperty(const std::string& appName);
  virtual ~TSysProperty();
  TSysProperty(const TSysProperty&) = delete;
  TSysProperty& operator=(const TSysProperty&) = delete;

  // Nothing: the tables stay in the store.
  void Clear();
  // Nothing; true.
  bool LoadBaseProp();

  // Loading (t_sys_property_loading.cpp).
  //
  // Decrypts, from the property folder ("SYS:LOCALFILE:PROPDIR"), "city.ini", "newcity.ini",
  // "newhostparam.ini", "sysparam.ini" and "financefmt.ini" (each fatal: QVFR040, nothing stored)
  // and "repcontent.ini", "repdescript.ini", "international.ini" and "unisysparam.ini" (each
  // tolerated: an empty table); converts them into the current charset; stores CITY, NEWCITY,
  // NEWHOSTPARAM, SYSPARAM, FINANCEFMT, REPCONTENT, REPDESCRIPT, LC and UNISYSPARAM in that order.
  // True whenever it returns.
  bool LoadWithKey();
  // text becomes the decrypted "datadef.ini" of the property folder; false when it cannot be read.
  bool LoadDataDef(std::string& text);
  // The crypto binding's reader of the bank's encrypted format (g_QVCrypt); false, text
  // unchanged, when the file cannot be read or no binding exists.
  bool LoadEncryptStream(const std::string& file, std::string& text);
  // out emptied, then name=value lines (CR LF separated; empty, ";" and "#" lines and lines
  // without "=" skipped; untrimmed; a later name wins). The result of LoadEncryptStream.
  bool LoadEncryptProp(const std::string& file, Record& out);
  // out emptied, then the decrypted INI. On failure: logs and raises TException with
  // LocalizeMessage("QVFR040 ;" + file, false), after deleting the local list of downloaded
  // files ("SYS:LOCALFILE:DOWNLOADEDFILE") when the store names one. Never returns false.
  bool LoadEncryptIni(const std::string& file, TIni& out);
  // out emptied, then the decrypted multi-record INI; false (out empty) on failure, no raise.
  bool LoadEncryptIniPlus(const std::string& file, TIniPlus& out);

  // Whole tables: Set replaces the stored table; Get fills out with it (TException when the
  // table was never stored). What the text form cannot carry (a section without entries) is lost.
  void SetCity(const TIni& ini);
  void GetCity(TIni& out);
  void SetNewCity(const TIni& ini);
  void GetNewCity(TIni& out);
  void SetNewHostParam(const TIni& ini);
  void GetNewHostParam(TIni& out);
  void SetSysParam(const TIni& ini);
  void GetSysParam(TIni& out);
  void SetErrCode(const TIni& ini);
  void GetErrCode(TIni& out);
  void SetPattern(const TIni& ini);
  void GetPattern(TIni& out);
  void SetFinanceFmt(const TIni& ini);
  void GetFinanceFmt(TIni& out);
  void SetRepDescript(const TIniPlus& table);
  void GetRepDescript(TIniPlus& out);
  void SetRepContent(const TIniPlus& table);
  void GetRepContent(TIniPlus& out);
  void SetUniSysparam(const TIniPlus& table);
  void GetUniSysparam(TIniPlus& out);
  void SetLC(const TIniPlus& table);
  void GetLC(TIniPlus& out);

  // Sections. A TIni section comes back as a record (ordered by name, a later duplicate name
  // winning; values cut at " ;", the record text's separator); a TIniPlus section as its records
  // in order. A missing section gives an empty record or list. The QVProperty forms trim blanks
  // around names and values; the record forms keep them.
  Record GetSysParam(const std::string& section);
  QVProperty GetSysParamEx(const QVString& section);
  Record GetNewHostParam(const std::string& section);
  void GetNewHostParam(const std::string& section, Record& out);  // out emptied first
  // out replaced only when the section has entries; otherwise it keeps what it held.
  void GetNewHostParam(const QVString& section, QVProperty& out);
  void GetUniSysparam(const std::string& section, RecordList& out);  // out emptied first
  RecordList GetLC(const std::string& section);

  // Items: the value of the first entry of the section named name (ByKey), or the name of the
  // first entry whose value equals value (ByValue); whole, byte-wise, case-sensitive compares.
  std::string GetSysParamByKey(const std::string& section, const std::string& name);
  std::string GetValue(const std::string& section, const std::string& name);
  std::string GetSysParamByValue(const std::string& section, const std::string& value);
  std::string GetKey(const std::string& section, const std::string& value);
  std::string GetNewHostParamByKey(const std::string& section, const std::string& name);
  std::string GetNewHostParamByValue(const std::string& section, const std::string& value);

  // The web address of a link: SYSPARAM section "LINKER", else the built-in address of "QVHOME",
  // "DEMO", "FAQ", "SERVICE", "MSGBOARD" or "HOME" (exact names), else empty.
  std::string GetLinker(const std::string& name);

  // City and province look-ups (t_sys_property_cities.cpp). The old set is SYSPARAM
  // "PBPVCCOD"/"PBSHTPVCCOD" with CITY, the new set NEWHOSTPARAM "SYPVCLST" with NEWCITY. The
  // municipalities (北京市, 上海市, 重庆市, 天津市 and their short names) and the marker "市" are
  // taken in the current charset.
  //
  // The code of the city in the province's section (a municipality's city is the province).
  std::string GetCtyCod(const std::string& province, std::string city, bool newSet);
  // Old set: the section by short province code (else by province code), then the city by prefix
  // match in two passes (see the source).
  std::string GetShortCtyCod(const std::string& province, std::string city);
  std::string GetC_CtyCod(const std::string& section, const std::string& code, bool newSet);
  // The name of a city code, read from the section named by its first two bytes; empty for a
  // code of two bytes or fewer.
  std::string GetCityName(const std::string& code);
  std::string GetNewCityName(const std::string& code);
  // The first code, sections and codes in byte order, whose name equals name; reads the whole
  // table (TException when it was never stored).
  std::string GetCityKey(const std::string& name);
  std::string GetNewCityKey(const std::string& name);
  // The cities of a province, without the entry named like the province itself.
  Record GetCities(const std::string& province, bool newSet);
  Record GetProvince(bool newSet);

  // Code tables (t_sys_property_codes.cpp): Get<Stem> turns a display text into its code,
  // GetC_<Stem> a code into its display text.
  std::string GetCcyNbr(const std::string& text);
  std::string GetC_CcyNbr(const std::string& code);  // "10" when the number has no text
  std::string GetBbkNbr(const std::string& text);
  std::string GetC_BbkNbr(const std::string& code);
  // flag true: NEWHOSTPARAM "SYPVCLST"; false: SYSPARAM "PBPVCCOD". No fallback between them.
  std::string GetApvCod(const std::string& text, bool newSet);
  std::string GetC_ApvCod(const std::string& code, bool newSet);
  std::string GetShortApvCod(const std::string& text);
  std::string GetCorPst(const std::string& text);
  std::string GetC_CorPst(const std::string& code);
  std::string GetCtfTyp(const std::string& text);
  std::string GetC_CtfTyp(const std::string& code);
  std::string GetCtnCod(const std::string& text);
  std::string GetC_CtnCod(const std::string& code);
  std::string GetC_UsrTyp(const std::string& code);
  std::string GetC_UsrSts(const std::string& code);
  std::string GetC_IntCod(const std::string& code);
  std::string GetC_StsCod(const std::string& code);
  std::string GetC_AccItm(const std::string& code);
  std::string GetAgcTyp(const std::string& text);
  std::string GetC_AgcTyp(const std::string& code);
  std::string GetAgpTyp(const std::string& text);
  std::string GetC_AgpTyp(const std::string& code);
  std::string GetSalTyp(const std::string& text);
  std::string GetC_SalTyp(const std::string& code);
  std::string GetC_IntTyp(const std::string& code);
  std::string GetBusCod(const std::string& text);
  std::string GetC_BusCod(const std::string& code);
  std::string GetStlChn(const std::string& text);
  std::string GetC_StlChn(const std::string& code);
  std::string GetC_ReqSts(const std::string& code);
  std::string GetC_RtnFlg(const std::string& code);
  std::string GetC_OprChn(const std::string& code);
  std::string GetC_OprCod(const std::string& code);
  std::string GetC_OrdSta(const std::string& code);
  std::string GetC_OrdSts(const std::string& code);
  std::string GetC_AvlTyp(const std::string& code);
  std::string GetC_DrfTim(const std::string& code);

  // Currencies: SYSPARAM "CURRENCYICON" and "CURRENCYUNIT" (default "元" in the current
  // charset); LC "CURRENCY" records by "CCYNBR", "CCYDGTCOD" and "CCYENG".
  std::string GetCcyIco(const std::string& currency);
  std::string GetCcyUnt(const std::string& currencyNumber);
  std::string CcyNbrToCod(const std::string& currencyNumber);
  std::string CcyCodToNbr(const std::string& currencyCode);
  std::string GetCcyName(const std::string& currencyCode);

  // Named parameters with their defaults.
  std::string GetEmergency(const std::string& name, const std::string& defaultText);
  int GetMaxPackageOpr();
  int GetMaxPackageAuth();
  int GetCertRenewDays();                        // 30 when the number is 0
  int GetAttachMaxNum(const std::string& name);  // 3 when the number is 0
  // The second ":"-separated piece of the "FILETRANSFER" entry; empty when there is none.
  std::string GetFilter(const std::string& name);
  // The "NCBUSCTL.CTLDTA" entry cut or filled with "0" to exactly 20 bytes.
  std::string GetBusCtr(const std::string& businessCode);

  // LocalizeMessage(text, true): a message id becomes its text, any other text is put into the
  // current charset.
  std::string GetHostError(const std::string& text);
};

// The module's process-wide object: created at module start (after g_QVCrypt) and deleted at
// module stop. Null until then; the account texts then use a temporary object.
extern TSysProperty* g_SysProperty;
