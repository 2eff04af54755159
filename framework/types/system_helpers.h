// Small routines that ask the system about itself: the Windows version code the system's design
// reports (callers compare it with 500 and 510, and it is sent to the bank as information), the
// ANSI code page, the current local date and time texts.
#pragma once

#include "framework/types/qv_string.h"

// The design's version code for a platform id (1 = Windows 9x family, 2 = NT family, anything
// else = another platform), its major and minor version, and whether the product is a
// workstation: 9x 4.0/4.10/4.90 -> 400/410/490 (other 9x -1); NT 4 or older -> 499; NT 6 on a
// server -> major*100 + minor*10 + 9; otherwise major*100 + minor*10.
int WinVersionCode(int platformId, int major, int minor, bool workstation);

// The code of the system as the design sees it. Linux runs the system as the Windows version
// that an unmanifested program of the design is told on current Windows, NT 6.2 workstation:
// 620. Never -1.
int GetWinVersion();

// Whether the process's ANSI code page (the platform's text setting) is 936 (GBK), or 950 (BIG5).
bool IsSystemGB();
bool IsSystemBig5();

// The current local date as the system locale's short date form of the design's default system
// language (Chinese, PRC): year/month/day without leading zeros, "2024/3/5".
QVString GetSysDateString();
// The current local time, 24 hours, without seconds: hour without leading zero, "9:07".
QVString GetSysTimeString();
// GetSysDateString, a blank, GetSysTimeString, all from one reading of the clock.
QVString GetSysDateTimeString();
