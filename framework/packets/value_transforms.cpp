/*
 * Turns host values into display text and back by reading and writing fields of a record, with one
 * class per transform code. ToDisplay derives its text from F, while ToHost reverses that, checks
 * F, or does nothing where the display text is not converted back. The host direction of the table
 * transforms runs through CheckOrDeriveHostValue, to which each passes one function that
 * recognises a value and one that derives it. The classes hold no state but the reference to the
 * look-ups, so calls do not depend on one another.
 */
#include "framework/packets/value_transforms.h"

#include <algorithm>
#include <functional>

#include "framework/text/amount_text.h"
#include "framework/types/t_exception.h"
#include "framework/types/text_ops.h"

namespace {

// Both joins and splits the account text, so the two directions of code 13 must go on sharing it.
const char kSeparator[] = ", ";
const char kCurrencySection[] = "SYCCYNBR";

QVString FieldOf(const QVProperty& row) { return row.GetValue("filnam"); }
QVString DisplayOf(const QVString& field) { return QVString("C_" + field); }

// Builds messages such as "QVCN047  ;AMT" for a field AMT. It never returns, so callers need no
// branch after it.
[[noreturn]] void Fail(const char* id, const QVString& field) {
  throw TException(std::string(id) + "  ;" + field);
}

// Used by the CanToHost overrides, which leave out the base class's condition that F is missing;
// with that condition a present F would never reach its check.
bool HoldsFilnam(const QVProperty& row) { return row.ContainsKey("filnam"); }

// The host direction of the table transforms (codes 2, 4, 9, 10, 14): a present F is checked by
// known (an empty F passes); a missing F is derived from a present D by derive and must not come
// out empty; a record holding neither is left alone.
void CheckOrDeriveHostValue(QVProperty& record, const QVString& field,
                            const std::function<bool(const QVString&)>& known,
                            const std::function<QVString(const QVString&)>& derive) {
  // A present F settles the matter, even when empty: D is not read and F is not overwritten.
  if (record.ContainsKey(field)) {
    const QVString value = record.GetValue(field);
    if (!value.empty() && !known(value)) Fail("QVCN047", field);
    return;
  }
  const QVString display = DisplayOf(field);
  if (!record.ContainsKey(display)) return;
  const QVString derived = derive(record.GetValue(display));
  // F is stored before the test, so after a QVCN047 raised here the record holds an empty F.
  record[field] = derived;
  if (derived.empty()) Fail("QVCN047", field);
}

// Runs before the record is read, so a row without p1 raises QVCN048 even for a record that holds
// neither F nor D.
QVString SectionParameter(const QVProperty& row) {
  const QVString section = row.GetValue("para1");
  if (section.empty()) Fail("QVCN048", FieldOf(row));
  return section;
}

bool AsterisksOnly(const QVString& value) {
  // The test for empty is needed because all_of is true for an empty range.
  return !value.empty() && std::all_of(value.begin(), value.end(), [](char c) { return c == '*'; });
}

// A look-up in a section of a parameter table (codes 2 and 4).
using SectionLookup = QVString (TransformLookups::*)(const QVString&, const QVString&) const;

// The member pointer selects the parameter table. A value without an entry gives an empty D, not a
// failure.
void ParameterToDisplay(const TransformLookups& lookups, SectionLookup byKey, QVProperty& record,
                        const QVProperty& row) {
  const QVString section = SectionParameter(row);
  const QVString field = FieldOf(row);
  record[DisplayOf(field)] = (lookups.*byKey)(section, record.GetValue(field));
}

// The two directions of the table are used in turn: byKey tells whether a present F exists,
// byValue finds the name whose value equals D. With acceptAsterisks, "***" passes without a
// look-up, while "**1" still needs an entry.
void ParameterToHost(const TransformLookups& lookups, SectionLookup byKey, SectionLookup byValue,
                     bool acceptAsterisks, QVProperty& record, const QVProperty& row) {
  const QVString section = SectionParameter(row);
  CheckOrDeriveHostValue(
      record, FieldOf(row),
      [&](const QVString& v) {
        return (acceptAsterisks && AsterisksOnly(v)) || !(lookups.*byKey)(section, v).empty();
      },
      [&](const QVString& d) { return (lookups.*byValue)(section, d); });
}

// atol: leading white space, a sign, decimal digits; a "0x" prefix, which TextToInt32 would read
// as hexadecimal, is the number 0 followed by other text.
int32_t ReadAsAtol(const QVString& text) {
  // For example "0x2" counts as 0 here, so a rate row with that p1 shows its value unchanged.
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) return 0;
  return qv::text::TextToInt32(text);
}

}  // namespace

// Each separator is written with its optional part, so no gap is left for an absent one: branch
// name "Main", account "123" and currency name "USD" give "Main, 123, USD", and without a branch
// number the text starts at "123". The test is on the number, not on the name found: a company
// number without a name still adds its separator.
QVString BuildAccountDisplayText(const TransformLookups& lookups, const QVString& branchNumber,
                                 const QVString& accountNumber, const QVString& currencyNumber,
                                 const QVString& companyNumber, const QVString& separator) {
  QVString text;
  if (!branchNumber.empty()) text += lookups.BranchName(branchNumber) + separator;
  text += accountNumber;
  if (!currencyNumber.empty()) text += separator + lookups.CurrencyName(currencyNumber);
  if (!companyNumber.empty()) text += separator + lookups.CompanyName(companyNumber);
  return text;
}

// Code 1.
void TCurrencyDisplayTransform::ToDisplay(QVProperty& record, const QVProperty& row) const {
  const QVString field = FieldOf(row);
  record[DisplayOf(field)] = CurrencyToStrF(record.GetValue(field));
}

void TCurrencyDisplayTransform::ToHost(QVProperty& record, const QVProperty& row) const {
  const QVString field = FieldOf(row);
  const QVString display = record.GetValue(DisplayOf(field));
  // A missing or empty D writes nothing, so F is not created from empty text.
  if (!display.empty()) record[field] = StrFToCurrency(display);
}

// Code 2.
bool TSysParaTransform::CanToHost(const QVProperty&, const QVProperty& row) const {
  return HoldsFilnam(row);
}

void TSysParaTransform::ToDisplay(QVProperty& record, const QVProperty& row) const {
  ParameterToDisplay(lookups_, &TransformLookups::SysParamByKey, record, row);
}

void TSysParaTransform::ToHost(QVProperty& record, const QVProperty& row) const {
  // Asterisks get no exception here: such a value needs an entry in the system parameters like any
  // other.
  ParameterToHost(lookups_, &TransformLookups::SysParamByKey, &TransformLookups::SysParamByValue,
                  false, record, row);
}

// Code 4.
bool TNewHostParaTransform::CanToHost(const QVProperty&, const QVProperty& row) const {
  return HoldsFilnam(row);
}

void TNewHostParaTransform::ToDisplay(QVProperty& record, const QVProperty& row) const {
  ParameterToDisplay(lookups_, &TransformLookups::NewHostParamByKey, record, row);
}

void TNewHostParaTransform::ToHost(QVProperty& record, const QVProperty& row) const {
  ParameterToHost(lookups_, &TransformLookups::NewHostParamByKey,
                  &TransformLookups::NewHostParamByValue, true, record, row);
}

// Code 6.
void TNewCityNameTransform::ToDisplay(QVProperty& record, const QVProperty& row) const {
  const QVString field = FieldOf(row);
  record[DisplayOf(field)] = lookups_.CityName(record.GetValue(field));
}

// Does nothing instead of raising, because request rows may carry this code too; a missing F
// simply stays missing.
void TNewCityNameTransform::ToHost(QVProperty&, const QVProperty&) const {}

// Code 7.
void TInterestRateTransform::ToDisplay(QVProperty& record, const QVProperty& row) const {
  const QVString field = FieldOf(row);
  const int32_t places = ReadAsAtol(row.GetValue("para1"));
  // Must come before the cast to size_t, which would turn a negative number into a huge one.
  if (places < 0) Fail("QVCN046", field);
  const QVString value = record.GetValue(field);
  QVString display = value;
  if (places > 0) {
    const size_t n = static_cast<size_t>(places);
    // Works on the text, not on a number, so no digit is lost to rounding. With p1 "3", "12345"
    // becomes "12.345" and "45" becomes "0.045"; "345" has exactly three digits and also takes
    // this branch, giving "0.345" and not ".345".
    if (value.size() <= n) {
      display = QVString("0." + std::string(n - value.size(), '0') + value);
    } else {
      display = QVString(value.substr(0, value.size() - n) + "." + value.substr(value.size() - n));
    }
  }
  record[DisplayOf(field)] = display;
}

void TInterestRateTransform::ToHost(QVProperty&, const QVProperty&) const {}

// Code 8.
void TStringPadTransform::ToDisplay(QVProperty& record, const QVProperty& row) const {
  const QVString field = FieldOf(row);
  // With p1 "0", p2 "0" and p3 "5", a value "42" becomes "00042". Any p2 other than "0", a missing
  // one included, pads behind the value.
  const int width = row.GetValue("para3").ToInt();
  const QVString value = record.GetValue(field);
  // QVString::Pad adds nothing for an empty pad text or a width of 0 or below.
  record[DisplayOf(field)] = value.Pad(width, row.GetValue("para1"), row.GetValue("para2") != "0");
}

void TStringPadTransform::ToHost(QVProperty&, const QVProperty&) const {}

// Code 9.
bool TCurrencyTypeTransform::CanToHost(const QVProperty&, const QVProperty& row) const {
  return HoldsFilnam(row);
}

void TCurrencyTypeTransform::ToDisplay(QVProperty& record, const QVProperty& row) const {
  const QVString field = FieldOf(row);
  // A number without an entry shows as "10", the answer of the look-up, and not as empty text.
  record[DisplayOf(field)] = lookups_.CurrencyName(record.GetValue(field));
}

void TCurrencyTypeTransform::ToHost(QVProperty& record, const QVProperty& row) const {
  // The currency name look-up answers "10" for a number without an entry, so a present number is
  // checked against the currency table itself.
  CheckOrDeriveHostValue(
      record, FieldOf(row),
      [&](const QVString& v) { return !lookups_.NewHostParamByKey(kCurrencySection, v).empty(); },
      [&](const QVString& d) { return lookups_.CurrencyNumber(d); });
}

// Code 10.
bool TBranchNumTransform::CanToHost(const QVProperty&, const QVProperty& row) const {
  return HoldsFilnam(row);
}

void TBranchNumTransform::ToDisplay(QVProperty& record, const QVProperty& row) const {
  const QVString field = FieldOf(row);
  record[DisplayOf(field)] = lookups_.BranchName(record.GetValue(field));
}

void TBranchNumTransform::ToHost(QVProperty& record, const QVProperty& row) const {
  // The branch look-up has no substitute answer for an unknown number, so an empty name is enough
  // to reject it, unlike in code 9.
  CheckOrDeriveHostValue(
      record, FieldOf(row),
      [&](const QVString& v) { return !lookups_.BranchName(v).empty(); },
      [&](const QVString& d) { return lookups_.BranchNumber(d); });
}

// Code 11.
void TDateTransform::ToDisplay(QVProperty& record, const QVProperty& row) const {
  const QVString field = FieldOf(row);
  const QVString form = row.GetValue("para1");
  // Checked before anything is written, so a bad row leaves the record unchanged. The comparison
  // is exact: "S" fails as well, and the message carries both the field and the rejected form.
  if (form != "s" && form != "l") throw TException("QVCN049  ;" + field + " ;" + form);
  record[DisplayOf(field)] = DisplayDate(record.GetValue(field), form == "s");
}

void TDateTransform::ToHost(QVProperty&, const QVProperty&) const {}

// Code 12.
void TFirmNameTransform::ToDisplay(QVProperty& record, const QVProperty& row) const {
  const QVString field = FieldOf(row);
  // An unknown company number gives an empty D without a failure.
  record[DisplayOf(field)] = lookups_.CompanyName(record.GetValue(field));
}

void TFirmNameTransform::ToHost(QVProperty&, const QVProperty&) const {}

// Code 13.
void TAccountTransform::ToDisplay(QVProperty& record, const QVProperty& row) const {
  const QVString field = FieldOf(row);
  const QVString branchField = row.GetValue("para1");
  const QVString currencyField = row.GetValue("para2");
  const QVString companyField = row.GetValue("para3");
  // Only p3 is optional. The test comes before the element accesses below, which may add fields to
  // the record.
  if (branchField.empty() || currencyField.empty()) Fail("QVCN050", field);
  // The number fields are read by element access: a missing one is added empty. Without p3 there
  // is no company field, and no field with an empty name is made.
  const QVString branch = record[branchField];
  const QVString currency = record[currencyField];
  const QVString company = companyField.empty() ? QVString() : QVString(record[companyField]);
  record[QVString("M_" + field)] = BuildAccountDisplayText(lookups_, branch, record.GetValue(field),
                                                           currency, company, kSeparator);
}

// Takes the parts by position: "Main, 123, USD" gives the branch number of "Main", F = "123" and
// the currency number of "USD". Unlike the table transforms, a name that is not found leaves its
// number field empty and raises nothing.
void TAccountTransform::ToHost(QVProperty& record, const QVProperty& row) const {
  const QVString field = FieldOf(row);
  // Element access adds an empty M_F when the record has none; the fields below are then written
  // empty.
  const QVString text = record[QVString("M_" + field)];
  const QVString branchField = row.GetValue("para1");
  const QVString currencyField = row.GetValue("para2");
  const QVString companyField = row.GetValue("para3");
  if (branchField.empty() || currencyField.empty()) Fail("QVCN050", field);
  const QVStringVector parts = text.Split(kSeparator, true);
  // A position past the last part reads as empty, so a short text needs no length checks below.
  const auto part = [&parts](size_t i) { return i < parts.size() ? parts[i] : QVString(); };
  // An empty name gives an empty number without a look-up, so it cannot match a table entry whose
  // name is empty.
  const auto lookedUp = [](const QVString& key, const std::function<QVString()>& look) {
    return key.empty() ? QVString() : look();
  };
  record[branchField] = lookedUp(part(0), [&] { return lookups_.BranchNumber(part(0)); });
  record[field] = part(1);
  record[currencyField] = lookedUp(part(2), [&] { return lookups_.CurrencyNumber(part(2)); });
  // Without p3 a fourth part of the text is ignored; with p3 but no fourth part the company field
  // is set to empty.
  if (!companyField.empty()) {
    record[companyField] = lookedUp(part(3), [&] { return lookups_.CompanyNumber(part(3)); });
  }
}

// Code 14.
bool TTriCurrencyTypeTransform::CanToHost(const QVProperty&, const QVProperty& row) const {
  return HoldsFilnam(row);
}

void TTriCurrencyTypeTransform::ToDisplay(QVProperty& record, const QVProperty& row) const {
  const QVString field = FieldOf(row);
  const QVPropertyVector currencies = lookups_.LcRecords("CURRENCY");
  const int found = currencies.Find("CCYDGTCOD", record.GetValue(field), 0, true);
  // Without a matching row D is left as it was, neither created nor emptied, unlike the other
  // look-up transforms.
  if (found >= 0) record[DisplayOf(field)] = currencies[found].GetValue("CCYNAM");
}

void TTriCurrencyTypeTransform::ToHost(QVProperty& record, const QVProperty& row) const {
  // Fetched once for both functions below, which refer to this local copy; that is valid because
  // CheckOrDeriveHostValue calls them before it returns.
  const QVPropertyVector currencies = lookups_.LcRecords("CURRENCY");
  CheckOrDeriveHostValue(
      record, FieldOf(row),
      [&](const QVString& v) { return currencies.Find("CCYDGTCOD", v, 0, true) >= 0; },
      [&](const QVString& d) {
        // The display look-up in reverse: the first row with this CCYNAM supplies the code, and a
        // name without a row gives empty text, which the caller turns into QVCN047.
        const int found = currencies.Find("CCYNAM", d, 0, true);
        return found >= 0 ? currencies[found].GetValue("CCYDGTCOD") : QVString();
      });
}
