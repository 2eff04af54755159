// The date range of a draft query record: TRSDTA (first day) and FINDTA (last day), yyyymmdd.
#pragma once

#include "framework/types/qv_property.h"
#include "framework/types/qv_string.h"

// CheckDateOrder (TRSDTA, FINDTA) of the record, both read through its subscript (an absent field
// is added empty): true when both are dates and TRSDTA is not later than FINDTA; otherwise false
// with the check's text in error ("QVCO015  ;..." or "QVCO016  ;..." with the conversion's
// message, or "QVCO017").
bool CheckDateRange(QVProperty& record, QVString& error);
