// The fixed-width host package:
//
//   offset  width  content
//   0       2      blanks
//   2       4      header length, "0203"
//   6       2      "NB"
//   10      43     interface (transaction) name, blank-filled
//   53      1      "N"
//   54      1      "N": the reply's continuation flag (HeaderFlag)
//   76      26     user number (USRNBR of the last log-in reply), blank-filled
//   102     14     request date and time, yyyymmddhhmmss
//   126     7      return code: "SUC0000" in requests; in replies any other value is an error
//   173     8      total length of the package
//   184     18     the first 18 characters of the application name followed by its version
//   202     1      "D" for the application "QvSdk", "C" for "QuayView", "U" otherwise
//   203     2      number of interfaces in the directory
//   205     20 n   directory: per interface its name (10, blank-filled), record count (4) and
//                  record length (6)
//   then           the records of each interface in directory order, each exactly its record
//                  length
//
// Numbers are decimal digits, zero-padded; every other header byte of a request is a blank.
// Interfaces appear in the directory in ascending name order.
#pragma once

#include <cstddef>
#include <string_view>

namespace qvcom::package {

struct Slot {
  size_t offset;
  size_t width;
};

inline constexpr size_t kHeaderSize = 203;
inline constexpr Slot kHeaderLength{2, 4};
inline constexpr Slot kMarker{6, 2};
inline constexpr Slot kInterfaceName{10, 43};
inline constexpr size_t kFlag53 = 53;
inline constexpr size_t kContinuationFlag = 54;
inline constexpr Slot kUserNumber{76, 26};
inline constexpr Slot kDateTime{102, 14};
inline constexpr Slot kReturnCode{126, 7};
inline constexpr Slot kTotalLength{173, 8};
inline constexpr Slot kApplication{184, 18};
inline constexpr size_t kApplicationKind = 202;

inline constexpr Slot kInterfaceCount{203, 2};
inline constexpr size_t kDirectoryStart = 205;
inline constexpr size_t kEntrySize = 20;
// Inside a directory entry.
inline constexpr Slot kEntryName{0, 10};
inline constexpr Slot kEntryCount{10, 4};
inline constexpr Slot kEntryRecordLength{14, 6};

inline constexpr std::string_view kHeaderLengthText = "0203";
inline constexpr std::string_view kMarkerText = "NB";
inline constexpr std::string_view kSuccess = "SUC0000";

}  // namespace qvcom::package
