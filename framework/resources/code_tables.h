// The Big5 conversion tables of the installation: "SysData\Big5ToGB.dat" (27,946 bytes: 89 rows
// for the Big5 lead bytes 0xA1-0xF9, each of 157 two-byte GB codes for the trail bytes 0x40-0x7E
// and 0xA1-0xFE) and "SysData\GBToBig5.dat" (47,880 bytes: 126 rows for the GBK lead bytes
// 0x81-0xFE, each of 190 two-byte Big5 codes for the trail bytes 0x40-0x7E and 0x80-0xFE; no
// conversion reads it, but it must be present and whole). An entry 00 00 means "no counterpart".
//
// The tables are read once per process (in binary) from InstallPath of the application key and
// kept; a missing or short file leaves them absent, and the next conversion tries again. A reset
// of the resource databases does not touch them.
//
// Threads: loading is serialised; the loaded tables are never changed, so conversions read them
// without a lock.
#pragma once

#include <cstddef>
#include <string>

inline constexpr size_t kBig5ToGbTableSize = 27946;
inline constexpr size_t kGbToBig5TableSize = 47880;
inline constexpr char kBig5ToGbFile[] = "Big5ToGB.dat";
inline constexpr char kGbToBig5File[] = "GBToBig5.dat";

// True when both tables are loaded (loading them now when needed).
bool LoadCodeConversionTables();
// The Big5 text with each Big5 pair replaced by its GB code; a pair without a counterpart (or
// with a trail byte outside both ranges) is kept. The text unchanged when it is empty or the
// tables cannot be loaded.
std::string ConvertBig5ToGbByTable(const std::string& text);

// Where an entry of a table lies: the byte offset of a Big5 pair in Big5ToGB.dat, of a GBK pair
// in GBToBig5.dat; -1 for a pair outside the table.
long Big5TableOffset(unsigned char lead, unsigned char trail);
long GbTableOffset(unsigned char lead, unsigned char trail);

// The facade and the language layer.
std::string ConvertBig5ToGb(const std::string& text);
std::string Big5ToGbText(const std::string& text);

// Tests only: forgets the loaded tables.
void UnloadCodeConversionTablesForTesting();
