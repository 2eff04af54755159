#include "gdm_ini_text.h"

#include "framework/types/shared_constants.h"
#include "framework/types/str_util.h"

namespace gdm_store {

namespace {

constexpr char kFullWidthBlank[] = "\xA1\xA1";

}  // namespace

void LoadGdmIni(TIni& ini, const std::string& text) {
  // The framework's cutter drops one CR before each LF; doubling that CR leaves the CR that
  // gdm's cutter keeps. The parser then removes one closing CR of a line in both builds.
  ini.LoadFromStream(StrUtil::Replace(text, "\r\n", "\r\r\n"));
}

void LoadGdmIniPlus(TIniPlus& table, const std::string& text) {
  std::string working = StrUtilGdm::TrimEx(text);
  // The framework's reader would also cut full-width blanks from the end. A closing field
  // separator keeps them and reads as nothing: the piece after it is empty and skipped.
  if (working.size() >= 2 && working.compare(working.size() - 2, 2, kFullWidthBlank) == 0) {
    working += g_FieldSeparator;
  }
  table.LoadStream(working, false);
}

}  // namespace gdm_store
