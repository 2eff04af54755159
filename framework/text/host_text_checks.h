// What the bank's host accepts as text, and how long the host counts a text.
//
// Legal host text is made of the bytes 0x20-0x7E, TAB, LF, FF and CR, and GBK pairs (first byte
// 0x81-0xFE, second byte 0x40-0x7E or 0x80-0xFE). Every other byte is illegal: DEL and the other
// control bytes, and a byte of 0x80 or more that does not start a GBK pair (the last byte of the
// text included). Every routine is byte-wise, keeps no state and is thread-safe.
#pragma once

#include <string>

// Whether the two bytes (taken as 0-255) form a GBK pair: first 0x81-0xFE, second 0x40-0x7E or
// 0x80-0xFE.
bool IsGBKChar(unsigned char first, unsigned char second);
// Whether the two bytes form a BIG5 pair: first 0xA1-0xF9, second 0x40-0x7E or 0xA1-0xFE.
bool IsBig5Char(unsigned char first, unsigned char second);

// True when every byte of the text is legal host text; the empty text is legal.
bool IsLegalText(const std::string& text);
// Zero-based position of the first illegal byte, or -1 when the text is legal. A GBK pair is
// skipped whole, so the position never points at the second byte of a pair.
int GetIllegalCharPos(const std::string& text);

// True when the text holds an illegal byte. With log set it also writes one error entry through
// the error-log seam (error_log_seam.h; the module points it at the framework log), tagged with
// context unless context is empty:
//
//   "发现非法字符:" (code page 936) "field " NAME ", offset " N ", byte 0x" HH
//
// The field is the stretch of the text around the first illegal byte bounded by the separators
// " ;", CR and LF (or the text's ends). NAME is the part of the field before its first "=" when
// the illegal byte lies after that "=" and the part looks like a field name (1 to 32 letters,
// digits or "_"); otherwise NAME is "?". N is the byte's zero-based offset in the field's value
// (in the whole field when NAME is "?") and HH its value in upper-case hexadecimal. Nothing else
// of the field is written, because the value may be a password or a PIN.
bool CheckIllegalChar(const std::string& text, bool log, const std::string& context);

// The text's length on the host: its byte length plus 2 for every run of consecutive double-byte
// characters (GBK or BIG5 pairs, read pairwise from the start), which the host's code shifts out
// and back in. A letter and two GBK characters count 1 + 4 + 2 = 7.
int GetHostLength(const std::string& text);

// True when part is empty or occurs in text. Both are read in the active ANSI code page and
// compared as UTF-16, so that a match never starts in the middle of a double-byte character;
// the comparison is case-sensitive.
bool ContainsText(const std::string& text, const std::string& part);
