// The date and time picker and the month calendar. A date is kept as a TDate (year, month,
// day); the picker in its time kind shows the time of TDateTimeValue.
#pragma once

#include "vcl/control.h"

namespace vcl {

struct TDateTimeValue {
  int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0;
  bool operator==(const TDateTimeValue&) const = default;
};

enum class TDateTimeKind { dtkDate, dtkTime };

class TDateTimePicker : public TWinControl {
  VCL_CLASS(TDateTimePicker, TWinControl)

 public:
  explicit TDateTimePicker(TComponent* owner);
  const TDateTimeValue& DateTime() const { return value_; }
  // An impossible date or time is refused (false, the value unchanged).
  bool SetDateTime(const TDateTimeValue& value);
  TDateTimeKind Kind() const { return kind_; }
  void SetKind(TDateTimeKind kind);
  TNotifyEvent OnChange;

 private:
  friend struct DateAccess;
  void Apply();
  TDateTimeValue value_;
  TDateTimeKind kind_ = TDateTimeKind::dtkDate;
};
VCL_WRAPPER(TQVDateTimePicker, TDateTimePicker);

class TMonthCalendar : public TWinControl {
  VCL_CLASS(TMonthCalendar, TWinControl)

 public:
  explicit TMonthCalendar(TComponent* owner);
  const TDateTimeValue& Date() const { return value_; }
  bool SetDate(const TDateTimeValue& value);

 private:
  friend struct DateAccess;
  void Apply();
  TDateTimeValue value_;
};
VCL_WRAPPER(TQVMonthCalendar, TMonthCalendar);

}  // namespace vcl
