// The process-wide conventions by which dates, times and amounts become text: the stand-in for
// the platform run-time's formatting variables. TBaseInfo's constructor sets them once for the
// process; any conversion that turns a date, a time or an amount into text in the general form
// reads them here.
//
// Threads: reads and writes are guarded; a read returns a copy.
#pragma once

#include <string>

struct FormatSettings {
  std::string currencyString;  // the currency symbol
  int currencyFormat = 0;      // 0: the symbol before the amount, no blank
  int currencyDecimals = 2;
  char thousandSeparator = ',';
  char decimalSeparator = '.';
  char dateSeparator = '/';
  std::string shortDateFormat = "yyyy/m/d";
  char timeSeparator = ':';
  std::string shortTimeFormat = "h:nn:ss";
};

FormatSettings CurrentFormatSettings();
void SetFormatSettings(const FormatSettings& settings);

// The conventions the system fixes at start-up: no currency symbol, format 0, 2 decimals, ","
// and ".", dates "yyyy-mm-dd" with "-", times "hh:nn:ss" with ":".
FormatSettings SystemFormatSettings();
