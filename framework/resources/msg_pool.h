// The built-in message catalogue of the control library: validation messages, list-view errors,
// popup-menu and print captions by short id ("noempty", "ed12", "lv04" ...) in three languages,
// compiled into the module; no database is read. Simplified-Chinese texts are code page 936
// bytes, traditional-Chinese texts code page 950 bytes, English texts ASCII; a look-up returns
// the stored bytes whatever the system's code page. Message ids of the resource databases (SDK,
// QVFR, BAS ...) are not here.
//
// Threads: the catalogue is filled once, on first use, and never changed; any thread may ask.
#pragma once

#include <string>

#include "framework/types/qv_string.h"

// The controls' Language property.
enum TLanguageType { ltAnsi = 0, ltGB = 1, ltBIG5 = 2 };

// The text of id in language: 0 English, 1 simplified Chinese, 2 traditional Chinese falling
// back to English. The id itself for an unknown id, an empty text or another language.
QVString GetMsg(const QVString& id, int language);
// Fills the catalogue when it is not filled yet (GetMsg does so on first use).
void FillMsgPool();
