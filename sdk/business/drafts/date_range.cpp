/*
 * Turns the TException that CheckDateOrder raises for a bad pair into a false result carrying its
 * message.
 */
#include "sdk/business/drafts/date_range.h"

#include "framework/common/check_data.h"
#include "framework/types/t_exception.h"

bool CheckDateRange(QVProperty& record, QVString& error) {
  const QVString begin = record["TRSDTA"];
  const QVString end = record["FINDTA"];
  try {
    CheckDateOrder(begin, end);
  } catch (const TException& e) {
    error = e.GetMessage();
    return false;
  }
  return true;
}
