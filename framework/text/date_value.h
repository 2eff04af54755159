// The date-time value of the class library the system was written with, and the conversion of a
// yyyymmdd field into it.
//
// A TDateTime counts days since 1899-12-30 (day 0); the fraction is the time of day (0.5 is noon).
// Dates before 1899-12-30 are negative whole numbers. Comparing two values compares the moments.
#pragma once

#include <string>

using TDateTime = double;

// The day number of a date of years 1 to 9999 (Gregorian calendar, time of day 0). False, with out
// unchanged, when the numbers form no date (the rules of IsDateA).
bool TryEncodeDate(int year, int month, int day, TDateTime& out);

// The date of a yyyymmdd text at time of day 0. The text must be exactly 8 bytes, all digits 0-9,
// else TException "QVMF100"; digits that form no date (20110230, 00000101) give TException
// "QVMF101  ;" followed by the text.
TDateTime DateStrToDateTime(const std::string& text);
