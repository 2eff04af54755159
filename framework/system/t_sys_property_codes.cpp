// TSysProperty: the code tables, currencies and named parameters of the system parameters.
//
// Every code table is one fixed section of SYSPARAM or NEWHOSTPARAM whose entries map a code to
// its display text; the table below names them once, and each look-up is one store read.
#include <map>
#include <string>
#include <vector>

#include "framework/bindings/gdm.h"
#include "framework/common/common_helpers.h"
#include "qvplatform/literal_text.h"
#include "framework/system/sys_prop_keys.h"
#include "framework/system/t_sys_property.h"
#include "framework/types/container_codec.h"
#include "framework/types/str_util.h"

namespace {

// Names one section of one stored table. It owns nothing: both pointers refer to static text, so
// the constants below can be passed by reference freely.
struct CodeTable {
  const char* storeKey;
  const char* section;
};

// The store key matters as much as the section name. A constant with the wrong key finds nothing,
// or finds another table's entries, and the look-up reports no error either way.
constexpr CodeTable kCcyNbr{sys_prop::kNewHostParam, "SYCCYNBR"};
constexpr CodeTable kBbkNbr{sys_prop::kNewHostParam, "NCBBKNBR"};
// ProvinceTable chooses between this list and the next one; the short-name list after them is read
// only by GetShortApvCod.
constexpr CodeTable kNewProvince{sys_prop::kNewHostParam, "SYPVCLST"};
constexpr CodeTable kOldProvince{sys_prop::kSysParam, "PBPVCCOD"};
constexpr CodeTable kShortProvince{sys_prop::kSysParam, "PBSHTPVCCOD"};
constexpr CodeTable kCorPst{sys_prop::kSysParam, "NCCORPST"};
constexpr CodeTable kCtfTyp{sys_prop::kSysParam, "NCCTFTYP"};
constexpr CodeTable kCtnCod{sys_prop::kSysParam, "PBCNRCOD"};
constexpr CodeTable kUsrTyp{sys_prop::kSysParam, "NCUSRTYP"};
constexpr CodeTable kUsrSts{sys_prop::kSysParam, "NCUSRSTS"};
// SYSPARAM's section, not NEWHOSTPARAM's section of the same name.
constexpr CodeTable kIntCod{sys_prop::kSysParam, "ACINTCOD"};
constexpr CodeTable kStsCod{sys_prop::kSysParam, "STSCOD"};
constexpr CodeTable kAccItm{sys_prop::kSysParam, "ACACCITM"};
// Agency and agency-payment types share one section.
constexpr CodeTable kAgcTyp{sys_prop::kNewHostParam, "NCAGCTYP"};
constexpr CodeTable kSalTyp{sys_prop::kSysParam, "SALTYP"};
constexpr CodeTable kIntTyp{sys_prop::kSysParam, "ACINTTYP"};
constexpr CodeTable kBusCod{sys_prop::kNewHostParam, "NCBUSCOD"};
// The method name does not always resemble the section: GetStlChn and GetC_StlChn read NCBUSLVL,
// and GetC_OprCod reads NCGRTOPR.
constexpr CodeTable kStlChn{sys_prop::kNewHostParam, "NCBUSLVL"};
constexpr CodeTable kReqSts{sys_prop::kNewHostParam, "NCREQSTA"};
constexpr CodeTable kRtnFlg{sys_prop::kNewHostParam, "NCRTNFLG"};
constexpr CodeTable kOprChn{sys_prop::kNewHostParam, "NCOPRCHN"};
constexpr CodeTable kOprCod{sys_prop::kNewHostParam, "NCGRTOPR"};
// NCORDSTA and NCORDSTS differ only in the last letter but are two separate sections, each with
// its own method.
constexpr CodeTable kOrdSta{sys_prop::kNewHostParam, "NCORDSTA"};
constexpr CodeTable kOrdSts{sys_prop::kNewHostParam, "NCORDSTS"};
constexpr CodeTable kAvlTyp{sys_prop::kNewHostParam, "NCAVLTP2"};
constexpr CodeTable kDrfTim{sys_prop::kNewHostParam, "NCDRFTM2"};
constexpr CodeTable kCurrencyIcon{sys_prop::kSysParam, "CURRENCYICON"};
constexpr CodeTable kCurrencyUnit{sys_prop::kSysParam, "CURRENCYUNIT"};
// From here on the sections hold settings looked up by entry name. ByCode serves them as well,
// since a code is also just an entry name.
constexpr CodeTable kEmergency{sys_prop::kSysParam, "EMERGENCY"};
constexpr CodeTable kOther{sys_prop::kSysParam, "OTHER"};
constexpr CodeTable kAttach{sys_prop::kSysParam, "ATTACH"};
constexpr CodeTable kFileTransfer{sys_prop::kSysParam, "FILETRANSFER"};
// The dot belongs to the section name; the whole text is passed to the store as one section.
constexpr CodeTable kBusCtl{sys_prop::kNewHostParam, "NCBUSCTL.CTLDTA"};

// The display text of a code: the value of the first entry named by it.
std::string ByCode(const CodeTable& table, const std::string& code) {
  // An unknown code and an entry with empty text look the same here, so the callers that test for
  // empty text to apply a default treat both alike.
  return GDM::GetIniProperty(table.storeKey, table.section, code);
}

// The code of a display text: the name of the first entry whose value equals it.
std::string ByText(const CodeTable& table, const std::string& text) {
  // With entries 10=A and 32=A, the text A gives 10. The text must be in the charset of the stored
  // table, because bytes are compared.
  return GDM::GetIniKey(table.storeKey, table.section, text);
}

// Refers to one of two constants that live as long as the module, so the reference stays valid
// after the call.
const CodeTable& ProvinceTable(bool newSet) { return newSet ? kNewProvince : kOldProvince; }

// A named number; the default replaces 0 only (a negative number stays).
int NumberOr(const CodeTable& table, const std::string& name, int fallback) {
  // With a fallback of 30, an entry of 45 gives 45, 0 gives 30 and -5 gives -5. A stored 0
  // therefore cannot switch off a setting that has a default, and callers have to expect negative
  // numbers.
  const int number = StrUtil::ToInt(ByCode(table, name));
  return number == 0 ? fallback : number;
}

// The field `result` of the first LC "CURRENCY" record whose field `search` equals value.
std::string CurrencyField(const std::string& search, const std::string& value,
                          const std::string& result) {
  // The whole currency section is fetched again on each call, so converting many currencies in a
  // loop repeats the store read every time.
  std::vector<std::map<std::string, std::string>> records;
  GDM::GetIniPlusSection(sys_prop::kLC, "CURRENCY", records);
  const int index = FindInVecMap(records, search, value, true);
  // This test has to precede the cast below: a negative index turned into size_t would be a
  // position far past the end of records.
  if (index < 0) return std::string();
  return GetMapValue(records[static_cast<size_t>(index)], result);
}

constexpr int kDefaultCertRenewDays = 30;
constexpr int kDefaultAttachMaxNum = 3;
// Counted in bytes; GetBusCtr brings its result to exactly this length.
constexpr size_t kBusCtrLength = 20;
// The currency number shown for a number the table has no text for.
constexpr char kDefaultCurrencyText[] = "10";

}  // namespace

// Searches by text and returns the entry name, while GetC_CcyNbr goes the other way. Such a pair
// undoes itself only for texts that occur once in the section.
std::string TSysProperty::GetCcyNbr(const std::string& text) { return ByText(kCcyNbr, text); }

// The default hides a failed look-up: an unknown code gives "10" just as a real entry could.
// GetCcyNbr has no such default and returns empty text.
std::string TSysProperty::GetC_CcyNbr(const std::string& code) {
  std::string text = ByCode(kCcyNbr, code);
  return text.empty() ? std::string(kDefaultCurrencyText) : text;
}

std::string TSysProperty::GetBbkNbr(const std::string& text) { return ByText(kBbkNbr, text); }
std::string TSysProperty::GetC_BbkNbr(const std::string& code) { return ByCode(kBbkNbr, code); }

// The code found here serves as the section name in the city tables, so a caller must read the
// city table of the same set: NEWCITY for true, CITY for false.
std::string TSysProperty::GetApvCod(const std::string& text, bool newSet) {
  return ByText(ProvinceTable(newSet), text);
}
std::string TSysProperty::GetC_ApvCod(const std::string& code, bool newSet) {
  return ByCode(ProvinceTable(newSet), code);
}
// Knows the old set only. GetShortCtyCod turns to GetApvCod when this gives empty text.
std::string TSysProperty::GetShortApvCod(const std::string& text) {
  return ByText(kShortProvince, text);
}

std::string TSysProperty::GetCorPst(const std::string& text) { return ByText(kCorPst, text); }
std::string TSysProperty::GetC_CorPst(const std::string& code) { return ByCode(kCorPst, code); }
std::string TSysProperty::GetCtfTyp(const std::string& text) { return ByText(kCtfTyp, text); }
std::string TSysProperty::GetC_CtfTyp(const std::string& code) { return ByCode(kCtfTyp, code); }
std::string TSysProperty::GetCtnCod(const std::string& text) { return ByText(kCtnCod, text); }
std::string TSysProperty::GetC_CtnCod(const std::string& code) { return ByCode(kCtnCod, code); }
// Tables with only a GetC_ method are read from code to text; ByText with the same constant would
// give the other direction.
std::string TSysProperty::GetC_UsrTyp(const std::string& code) { return ByCode(kUsrTyp, code); }
std::string TSysProperty::GetC_UsrSts(const std::string& code) { return ByCode(kUsrSts, code); }
std::string TSysProperty::GetC_IntCod(const std::string& code) { return ByCode(kIntCod, code); }
std::string TSysProperty::GetC_StsCod(const std::string& code) { return ByCode(kStsCod, code); }
std::string TSysProperty::GetC_AccItm(const std::string& code) { return ByCode(kAccItm, code); }
std::string TSysProperty::GetAgcTyp(const std::string& text) { return ByText(kAgcTyp, text); }
std::string TSysProperty::GetC_AgcTyp(const std::string& code) { return ByCode(kAgcTyp, code); }
// Reads the same constant as GetAgcTyp, so both give the same code for a text, and a change to
// kAgcTyp affects all four methods.
std::string TSysProperty::GetAgpTyp(const std::string& text) { return ByText(kAgcTyp, text); }
std::string TSysProperty::GetC_AgpTyp(const std::string& code) { return ByCode(kAgcTyp, code); }
std::string TSysProperty::GetSalTyp(const std::string& text) { return ByText(kSalTyp, text); }
std::string TSysProperty::GetC_SalTyp(const std::string& code) { return ByCode(kSalTyp, code); }
std::string TSysProperty::GetC_IntTyp(const std::string& code) { return ByCode(kIntTyp, code); }
std::string TSysProperty::GetBusCod(const std::string& text) { return ByText(kBusCod, text); }
std::string TSysProperty::GetC_BusCod(const std::string& code) { return ByCode(kBusCod, code); }
std::string TSysProperty::GetStlChn(const std::string& text) { return ByText(kStlChn, text); }
std::string TSysProperty::GetC_StlChn(const std::string& code) { return ByCode(kStlChn, code); }
std::string TSysProperty::GetC_ReqSts(const std::string& code) { return ByCode(kReqSts, code); }
std::string TSysProperty::GetC_RtnFlg(const std::string& code) { return ByCode(kRtnFlg, code); }
std::string TSysProperty::GetC_OprChn(const std::string& code) { return ByCode(kOprChn, code); }
std::string TSysProperty::GetC_OprCod(const std::string& code) { return ByCode(kOprCod, code); }
std::string TSysProperty::GetC_OrdSta(const std::string& code) { return ByCode(kOrdSta, code); }
std::string TSysProperty::GetC_OrdSts(const std::string& code) { return ByCode(kOrdSts, code); }
std::string TSysProperty::GetC_AvlTyp(const std::string& code) { return ByCode(kAvlTyp, code); }
std::string TSysProperty::GetC_DrfTim(const std::string& code) { return ByCode(kDrfTim, code); }

// Currencies.

std::string TSysProperty::GetCcyIco(const std::string& currency) {
  // Has no default, unlike GetCcyUnt below: a currency without an entry gives empty text.
  return ByCode(kCurrencyIcon, currency);
}

std::string TSysProperty::GetCcyUnt(const std::string& currencyNumber) {
  std::string unit = ByCode(kCurrencyUnit, currencyNumber);
  if (!unit.empty()) return unit;
  // The literal starts out as code page 936 bytes and has to be converted, so that it matches the
  // table texts, which LoadWithKey puts into the current charset. A unit found in the table is
  // returned as stored.
  return TextToCurrentCharset(platform::Cp936(u8"元"));
}

// This method and CcyCodToNbr search the same records with the two fields exchanged: for a record
// with CCYNBR=10 and CCYDGTCOD=CNY, 10 gives CNY and CNY gives 10.
std::string TSysProperty::CcyNbrToCod(const std::string& currencyNumber) {
  return CurrencyField("CCYNBR", currencyNumber, "CCYDGTCOD");
}

std::string TSysProperty::CcyCodToNbr(const std::string& currencyCode) {
  return CurrencyField("CCYDGTCOD", currencyCode, "CCYNBR");
}

// Expects a CCYDGTCOD value; a caller that holds a CCYNBR value has to pass it through CcyNbrToCod
// first.
std::string TSysProperty::GetCcyName(const std::string& currencyCode) {
  return CurrencyField("CCYDGTCOD", currencyCode, "CCYENG");
}

// Named parameters.

std::string TSysProperty::GetEmergency(const std::string& name, const std::string& defaultText) {
  // An entry stored with empty text also gives the default, so the table cannot be used to blank
  // the text out.
  std::string text = ByCode(kEmergency, name);
  return text.empty() ? defaultText : text;
}

// With a fallback of 0, NumberOr changes nothing. A caller that gets 0 has to decide itself what
// that means, here and in GetMaxPackageAuth.
int TSysProperty::GetMaxPackageOpr() { return NumberOr(kOther, "MAX_PACKAGE_PAYOPR", 0); }

int TSysProperty::GetMaxPackageAuth() { return NumberOr(kOther, "MAX_PACKAGE_PAYAUTH", 0); }

int TSysProperty::GetCertRenewDays() {
  return NumberOr(kOther, "CERT_RENEW_DAYS", kDefaultCertRenewDays);
}

// Each name has its own ATTACH entry, so the limit can differ from name to name while the default
// is shared.
int TSysProperty::GetAttachMaxNum(const std::string& name) {
  return NumberOr(kAttach, name, kDefaultAttachMaxNum);
}

std::string TSysProperty::GetFilter(const std::string& name) {
  std::vector<std::string> pieces;
  // An entry a:b:c is cut into a, b and c, and the result is b; anything after the second colon is
  // ignored.
  StringToVector(ByCode(kFileTransfer, name), ":", pieces);
  // The size is tested first because reading pieces[1] from a shorter vector is undefined
  // behaviour.
  return pieces.size() >= 2 ? pieces[1] : std::string();
}

std::string TSysProperty::GetBusCtr(const std::string& businessCode) {
  std::string control = ByCode(kBusCtl, businessCode);
  // One call both fills and cuts: "101" gains seventeen zeros, a 25-byte entry loses its last five
  // bytes, and a missing entry becomes twenty zeros. Callers can read positions 0 to 19 without a
  // length check, but cannot see that an entry was missing.
  control.resize(kBusCtrLength, '0');
  return control;
}

std::string TSysProperty::GetHostError(const std::string& text) {
  // Uses none of the tables above; the flag true asks for text that is not a message id to be
  // converted as well.
  return LocalizeMessage(text, true);
}
