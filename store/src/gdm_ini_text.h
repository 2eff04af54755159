// The store library's build of the INI text readers. gdm's build of the framework differs from
// the framework modules' in two details that its INI operations show:
// - TIni: the line cutter keeps the CR before an LF, so a line whose text before the LF ends in
//   two CRs (blanks between them or not) keeps one CR at its end, where the framework's build
//   drops both;
// - TIniPlus: the text is trimmed by gdm's StrUtil::TrimEx, which removes white space only and
//   keeps full-width blanks at the end.
// Every other text loads as the framework's classes load it.
#pragma once

#include <string>

#include "framework/config/t_ini.h"
#include "framework/config/t_ini_plus.h"

namespace gdm_store {

// TIni::LoadFromStream as gdm's build reads text.
void LoadGdmIni(TIni& ini, const std::string& text);

// TIniPlus::LoadStream(text, false) as gdm's build reads text.
void LoadGdmIniPlus(TIniPlus& table, const std::string& text);

}  // namespace gdm_store
