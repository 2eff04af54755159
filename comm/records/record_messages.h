// The failure texts of the fixed-width host records: QVCom's message ids QVCM141 to QVCM158, each
// with its text in code page 936. The texts follow the layout's mainframe heritage ("SNA") and
// name the package class, as the host's support staff know them. A value that a message takes
// follows its text after " ;", except in QVCM143, whose interface name sits inside the text.
#pragma once

#include <string>

namespace qvcom {

enum RecordMessageId : int {
  kHeaderTooShort = 141,
  kDirectoryTooShort = 142,
  kInterfaceDataTooShort = 143,
  kReadBadRecordLength = 144,
  kReadUnknownField = 145,
  kNoInterfaceData = 146,
  kTooFewRecords = 147,
  kReadDefinitionTooLong = 148,
  kReadBeyondRecord = 149,
  kWriteBadRecordLength = 150,
  kWriteUnknownField = 151,
  kWriteDefinitionTooLong = 152,
  kBadRecordIndex = 153,
  kWriteBeyondRecord = 154,
  kBadFieldType = 155,
  kBadDefinition = 156,
  kNumberTooWide = 157,
  kRecordTooLong = 158,
};

// "QVCMnnn " followed by the message's text with value in its place.
std::string RecordMessage(RecordMessageId id, const std::string& value = std::string());

// Raises TException with RecordMessage(id, value).
[[noreturn]] void ThrowRecordError(RecordMessageId id, const std::string& value = std::string());

}  // namespace qvcom
