// The names every request and response packet shares: its root element, its sections and the
// fields of its INFO section that the dispatch reads and writes.
#pragma once

namespace packet_names {

inline constexpr char kRootElement[] = "ZRTSDKPGK";

inline constexpr char kInfoSection[] = "INFO";
inline constexpr char kSummarySection[] = "SUMMARY";
inline constexpr char kDetailSection[] = "DETAIL";

inline constexpr char kFunctionField[] = "FUNNAM";
inline constexpr char kDataTypeField[] = "DATTYP";
inline constexpr char kResultField[] = "RETCOD";
inline constexpr char kErrorField[] = "ERRMSG";

}  // namespace packet_names
