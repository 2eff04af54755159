// The twelve value transforms, by transform code (see transform.h for the directions). F is the
// row's filnam, V its value in the record, D the display field "C_" + F; p1 to p3 the row's para1
// to para3. Failures raise TException with a coded message ("QVCN047  ;" F):
//
//   "1"  TCurrencyDisplayTransform  D = display amount of V; host: F = plain amount of a non-empty D
//   "2"  TSysParaTransform          D = system parameter V of section p1; host: checks V or
//                                   derives F from D (QVCN047), p1 empty: QVCN048 both ways
//   "4"  TNewHostParaTransform      as "2" over the host parameters; a V of asterisks only passes
//   "6"  TNewCityNameTransform      D = city name of V
//   "7"  TInterestRateTransform     D = V with a point p1 digits from the right (QVCN046 when p1 < 0)
//   "8"  TStringPadTransform        D = V padded with p1 to width p3, in front when p2 is "0"
//                                   (no padding for an empty p1 or a negative width)
//   "9"  TCurrencyTypeTransform     D = currency name of V; host: checks V has a currency entry
//                                   or derives F from D (QVCN047)
//   "10" TBranchNumTransform        as "9" for branch numbers
//   "11" TDateTransform             D = date V short (p1 "s") or long (p1 "l"); else QVCN049  ;F ;p1
//   "12" TFirmNameTransform         D = company name of V
//   "13" TAccountTransform          M_F = branch, V, currency and company texts joined by ", ";
//                                   host: F and the number fields p1, p2, p3 from M_F's parts
//                                   (QVCN050 when p1 or p2 is empty; no company field without p3)
//   "14" TTriCurrencyTypeTransform  D = CCYNAM of the first LC CURRENCY row whose CCYDGTCOD is V;
//                                   host: checks V or derives F from D (QVCN047)
//
// Codes 2, 4, 9, 10 and 14 admit the host direction whenever the row names F. The transforms that
// read system information hold a reference to the look-ups, which must outlive them.
#pragma once

#include "framework/packets/transform.h"
#include "framework/packets/transform_lookups.h"

// The display text of an account: the branch name and ", " when branchNumber is not empty, the
// account number, then ", " and the currency name when currencyNumber is not empty, then ", " and
// the company name when companyNumber is not empty.
QVString BuildAccountDisplayText(const TransformLookups& lookups, const QVString& branchNumber,
                                 const QVString& accountNumber, const QVString& currencyNumber,
                                 const QVString& companyNumber, const QVString& separator);

class TCurrencyDisplayTransform : public TTransform {
 public:
  void ToDisplay(QVProperty& record, const QVProperty& row) const override;
  void ToHost(QVProperty& record, const QVProperty& row) const override;
};

// Base of the transforms that read system information.
class TLookupTransform : public TTransform {
 public:
  explicit TLookupTransform(const TransformLookups& lookups) : lookups_(lookups) {}

 protected:
  const TransformLookups& lookups_;
};

class TSysParaTransform : public TLookupTransform {
 public:
  using TLookupTransform::TLookupTransform;
  bool CanToHost(const QVProperty& record, const QVProperty& row) const override;
  void ToDisplay(QVProperty& record, const QVProperty& row) const override;
  void ToHost(QVProperty& record, const QVProperty& row) const override;
};

class TNewHostParaTransform : public TLookupTransform {
 public:
  using TLookupTransform::TLookupTransform;
  bool CanToHost(const QVProperty& record, const QVProperty& row) const override;
  void ToDisplay(QVProperty& record, const QVProperty& row) const override;
  void ToHost(QVProperty& record, const QVProperty& row) const override;
};

class TNewCityNameTransform : public TLookupTransform {
 public:
  using TLookupTransform::TLookupTransform;
  void ToDisplay(QVProperty& record, const QVProperty& row) const override;
  void ToHost(QVProperty& record, const QVProperty& row) const override;
};

class TInterestRateTransform : public TTransform {
 public:
  void ToDisplay(QVProperty& record, const QVProperty& row) const override;
  void ToHost(QVProperty& record, const QVProperty& row) const override;
};

class TStringPadTransform : public TTransform {
 public:
  void ToDisplay(QVProperty& record, const QVProperty& row) const override;
  void ToHost(QVProperty& record, const QVProperty& row) const override;
};

class TCurrencyTypeTransform : public TLookupTransform {
 public:
  using TLookupTransform::TLookupTransform;
  bool CanToHost(const QVProperty& record, const QVProperty& row) const override;
  void ToDisplay(QVProperty& record, const QVProperty& row) const override;
  void ToHost(QVProperty& record, const QVProperty& row) const override;
};

class TBranchNumTransform : public TLookupTransform {
 public:
  using TLookupTransform::TLookupTransform;
  bool CanToHost(const QVProperty& record, const QVProperty& row) const override;
  void ToDisplay(QVProperty& record, const QVProperty& row) const override;
  void ToHost(QVProperty& record, const QVProperty& row) const override;
};

class TDateTransform : public TTransform {
 public:
  void ToDisplay(QVProperty& record, const QVProperty& row) const override;
  void ToHost(QVProperty& record, const QVProperty& row) const override;
};

class TFirmNameTransform : public TLookupTransform {
 public:
  using TLookupTransform::TLookupTransform;
  void ToDisplay(QVProperty& record, const QVProperty& row) const override;
  void ToHost(QVProperty& record, const QVProperty& row) const override;
};

class TAccountTransform : public TLookupTransform {
 public:
  using TLookupTransform::TLookupTransform;
  void ToDisplay(QVProperty& record, const QVProperty& row) const override;
  void ToHost(QVProperty& record, const QVProperty& row) const override;
};

class TTriCurrencyTypeTransform : public TLookupTransform {
 public:
  using TLookupTransform::TLookupTransform;
  bool CanToHost(const QVProperty& record, const QVProperty& row) const override;
  void ToDisplay(QVProperty& record, const QVProperty& row) const override;
  void ToHost(QVProperty& record, const QVProperty& row) const override;
};
