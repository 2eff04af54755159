// Text constants shared by several subsystems: the separators and markers of the property texts
// and two amount limits. They are inline variables, so every translation unit that includes this
// header sees them initialised before its own static objects (the codec and the word tables may
// use them during static initialisation).
#pragma once

#include "framework/types/qv_string.h"

// Between the items of a record or list text, and in the C interface's argument texts.
inline const QVString g_FieldSeparator = " ;";
// Between the records of a table or record-list text.
inline const QVString g_RecordSeparator = "\r\n";
// Between the items of the Common helpers' and the value transforms' lists.
inline const QVString g_ListSeparator = ", ";
inline const QVString g_EmptyText = "";
// Stands for CR LF inside a field value of the property texts.
inline const QVString g_CRMarker = "<+Rx7Ytsc/>";
// Stands for a lone LF inside a field value of the property texts.
inline const QVString g_LFMarker = "<+Nx7Ytsc/>";
// The largest amount (default upper bound of the amount queries) and the lower default.
inline const QVString g_MaxAmount = "9999999999999.99";
inline const QVString g_ZeroAmount = "0.00";
