/*
 * Puts a date picker and a month calendar on Qt widgets, each with its value kept in value_ next
 * to the widget. A program's value passes Valid, is stored, and Apply shows it with the widget's
 * signals blocked. A user's choice goes the other way: the Qt signal is turned into plain numbers,
 * handed on through ToLogic, and DateAccess stores it before it fires the event. The constructors
 * set value_ first, since the closing Apply shows it.
 */
#include "vcl/dates.h"

#include <QCalendarWidget>
#include <QDateTime>
#include <QDateTimeEdit>

#include "component_link.h"

namespace vcl {

using internal::ToLogic;

namespace {

bool Valid(const TDateTimeValue& v) {
  // The day is checked against its month and year: 29 February 2023 fails, 29 February 2024
  // passes, and so does hour 23 but not hour 24.
  return QDate::isValid(v.year, v.month, v.day) && QTime::isValid(v.hour, v.minute, v.second);
}

TDateTimeValue ValueOf(const QDateTime& when) {
  // Milliseconds are dropped here, so values are exact to the second.
  return {when.date().year(), when.date().month(),  when.date().day(),
          when.time().hour(), when.time().minute(), when.time().second()};
}

QDateTime QtOf(const TDateTimeValue& v) {
  return QDateTime(QDate(v.year, v.month, v.day), QTime(v.hour, v.minute, v.second));
}

}  // namespace

struct DateAccess {
  static void Picked(TDateTimePicker& picker, const TDateTimeValue& value) {
    // A report of the value already held fires no OnChange.
    if (value == picker.value_) return;
    picker.value_ = value;
    if (picker.OnChange) picker.OnChange(&picker);
  }
  static void Clicked(TMonthCalendar& calendar, const TDateTimeValue& value) {
    // Nothing is compared here, so a click on the day already selected still calls Click.
    calendar.value_ = value;
    calendar.Click();
  }
};

TDateTimePicker::TDateTimePicker(TComponent* owner) : TWinControl(owner) {
  value_ = ValueOf(QDateTime::currentDateTime());
  SetBounds(0, 0, 186, 21);
  CreateWidget([link = Link()] {
    auto* edit = new QDateTimeEdit;
    edit->setCalendarPopup(true);
    QObject::connect(edit, &QDateTimeEdit::dateTimeChanged, [link](const QDateTime& when) {
      ToLogic<TDateTimePicker>(
          link, [v = ValueOf(when)](TDateTimePicker& p) { DateAccess::Picked(p, v); });
    });
    return edit;
  });
  Apply();
}

bool TDateTimePicker::SetDateTime(const TDateTimeValue& value) {
  // A refused value leaves both value_ and the widget as they were.
  if (!Valid(value)) return false;
  value_ = value;
  Apply();
  return true;
}

void TDateTimePicker::SetKind(TDateTimeKind kind) {
  kind_ = kind;
  Apply();
}

void TDateTimePicker::Apply() {
  WithWidgetAs<QDateTimeEdit>([this](QDateTimeEdit& e) {
    // Without the blocker, dateTimeChanged would bring the program's own change back as if the
    // user had made it.
    const QSignalBlocker quiet(&e);
    e.setDisplayFormat(kind_ == TDateTimeKind::dtkDate ? "yyyy-MM-dd" : "HH:mm:ss");
    e.setDateTime(QtOf(value_));
  });
}

TMonthCalendar::TMonthCalendar(TComponent* owner) : TWinControl(owner) {
  value_ = ValueOf(QDateTime::currentDateTime());
  SetBounds(0, 0, 225, 160);
  CreateWidget([link = Link()] {
    auto* calendar = new QCalendarWidget;
    QObject::connect(calendar, &QCalendarWidget::clicked, [link](QDate date) {
      // Qt reports a day without a time, so a click sets hour, minute and second to 0, whatever
      // time SetDate had stored.
      ToLogic<TMonthCalendar>(link, [v = ValueOf(QDateTime(date, QTime(0, 0)))](TMonthCalendar& c) {
        DateAccess::Clicked(c, v);
      });
    });
    return calendar;
  });
  Apply();
}

bool TMonthCalendar::SetDate(const TDateTimeValue& value) {
  if (!Valid(value)) return false;
  value_ = value;
  Apply();
  return true;
}

void TMonthCalendar::Apply() {
  WithWidgetAs<QCalendarWidget>([this](QCalendarWidget& c) {
    const QSignalBlocker quiet(&c);
    c.setSelectedDate(QDate(value_.year, value_.month, value_.day));
  });
}

}  // namespace vcl
