// ErrorCatalogue: the process-wide error-code catalogue the bank's host supplies, held as one
// QVIni: the sections "ENGLISH" and "CHINESE" (key: the 7-character message code; value: the
// message text in that language, Chinese in code page 936, with the placeholders "%1", "%2" ...)
// and "UPDATE_INFO" (UPDATE_DATE, UPDATE_TIME of the last update).
//
// Empty from module load until a login refreshes it (the request definition engine reads the
// catalogue file, adds the host's newer texts and Replaces it); emptied when the module unloads.
//
// Threads: guarded; readers get values or copies, so a login may replace the catalogue while
// other threads translate texts.
#pragma once

#include "framework/config/qv_ini.h"
#include "framework/types/qv_string.h"

inline constexpr char kCatalogueEnglish[] = "ENGLISH";
inline constexpr char kCatalogueChinese[] = "CHINESE";
inline constexpr char kCatalogueUpdateInfo[] = "UPDATE_INFO";

class ErrorCatalogue {
 public:
  // The value of key in the section; empty when either is absent.
  static QVString GetProperty(const QVString& section, const QVString& key);
  // A copy of the whole catalogue.
  static QVIni Copy();
  // The catalogue becomes catalogue.
  static void Replace(const QVIni& catalogue);
  static void Clear();
};
