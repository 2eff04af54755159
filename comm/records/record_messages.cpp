/*
 * Turns a message id and an optional value into the text of an exception and throws it. The ids
 * and their texts sit in one constant table, which RecordMessage searches and completes with the
 * value; ThrowRecordError wraps the result in a TException. The texts are raw code page 936 bytes
 * and the value is inserted without conversion, so the finished message is a byte string and not
 * UTF-8.
 */
#include "comm/records/record_messages.h"

#include <cstddef>

#include "framework/types/t_exception.h"

namespace qvcom {
namespace {

// Ties an id to its text. A text has at most one marker, and a new id needs a row here as well as
// its enumerator.
struct MessageRow {
  RecordMessageId id;
  const char* text;  // "%1" marks the value's place
};

// The texts in code page 936; the comments show them in UTF-8.
constexpr MessageRow kMessages[] = {
    // CHostPkgOpr: SNA 包头数据不足
    {kHeaderTooShort, "CHostPkgOpr: SNA \xB0\xFC\xCD\xB7\xCA\xFD\xBE\xDD\xB2\xBB\xD7\xE3"},
    // CHostPkgOpr: SNA 接口定义数据不足
    {kDirectoryTooShort,
     "CHostPkgOpr: SNA \xBD\xD3\xBF\xDA\xB6\xA8\xD2\xE5\xCA\xFD\xBE\xDD\xB2\xBB\xD7\xE3"},
    // CHostPkgOpr: SNA接口(%1)数据不足
    {kInterfaceDataTooShort,
     "CHostPkgOpr: SNA\xBD\xD3\xBF\xDA(%1)\xCA\xFD\xBE\xDD\xB2\xBB\xD7\xE3"},
    // CHostPkgOpr: SNA无效接口长度 ;%1
    {kReadBadRecordLength, "CHostPkgOpr: SNA\xCE\xDE\xD0\xA7\xBD\xD3\xBF\xDA\xB3\xA4\xB6\xC8 ;%1"},
    // CHostPkgOpr: SNA无效字段名 ;%1
    {kReadUnknownField, "CHostPkgOpr: SNA\xCE\xDE\xD0\xA7\xD7\xD6\xB6\xCE\xC3\xFB ;%1"},
    // CHostPkgOpr: SNA无该接口的数据 ;%1
    {kNoInterfaceData,
     "CHostPkgOpr: SNA\xCE\xDE\xB8\xC3\xBD\xD3\xBF\xDA\xB5\xC4\xCA\xFD\xBE\xDD ;%1"},
    // CHostPkgOpr:SNA通讯包数据记录不足
    {kTooFewRecords,
     "CHostPkgOpr:SNA\xCD\xA8\xD1\xB6\xB0\xFC\xCA\xFD\xBE\xDD\xBC\xC7\xC2\xBC\xB2\xBB\xD7\xE3"},
    // CHostPkgOpr: SNA字段属性超长 ;%1
    {kReadDefinitionTooLong,
     "CHostPkgOpr: SNA\xD7\xD6\xB6\xCE\xCA\xF4\xD0\xD4\xB3\xAC\xB3\xA4 ;%1"},
    // CHostPkgOpr: SNA取通讯包数据超界
    {kReadBeyondRecord,
     "CHostPkgOpr: SNA\xC8\xA1\xCD\xA8\xD1\xB6\xB0\xFC\xCA\xFD\xBE\xDD\xB3\xAC\xBD\xE7"},
    // CHostPkgOpr: SNA无效接口长度 ;%1
    {kWriteBadRecordLength, "CHostPkgOpr: SNA\xCE\xDE\xD0\xA7\xBD\xD3\xBF\xDA\xB3\xA4\xB6\xC8 ;%1"},
    // CHostPkgOpr: SNA无效字段名 ;%1
    {kWriteUnknownField, "CHostPkgOpr: SNA\xCE\xDE\xD0\xA7\xD7\xD6\xB6\xCE\xC3\xFB ;%1"},
    // CHostPkgOpr:SNA字段属性超长 ;%1
    {kWriteDefinitionTooLong,
     "CHostPkgOpr:SNA\xD7\xD6\xB6\xCE\xCA\xF4\xD0\xD4\xB3\xAC\xB3\xA4 ;%1"},
    // CHostPkgOpr: SNA无效记录号 ;%1
    {kBadRecordIndex, "CHostPkgOpr: SNA\xCE\xDE\xD0\xA7\xBC\xC7\xC2\xBC\xBA\xC5 ;%1"},
    // CHostPkgOpr: SNA通讯打包超界 ;%1
    {kWriteBeyondRecord, "CHostPkgOpr: SNA\xCD\xA8\xD1\xB6\xB4\xF2\xB0\xFC\xB3\xAC\xBD\xE7 ;%1"},
    // CHostPkgOpr: SNA无效对齐方式
    {kBadFieldType, "CHostPkgOpr: SNA\xCE\xDE\xD0\xA7\xB6\xD4\xC6\xEB\xB7\xBD\xCA\xBD"},
    // CHostPkgOpr: SNA字段表定义有误 ;%1
    {kBadDefinition,
     "CHostPkgOpr: SNA\xD7\xD6\xB6\xCE\xB1\xED\xB6\xA8\xD2\xE5\xD3\xD0\xCE\xF3 ;%1"},
    // CHostPkgOpr: SNA记录数超限
    {kNumberTooWide, "CHostPkgOpr: SNA\xBC\xC7\xC2\xBC\xCA\xFD\xB3\xAC\xCF\xDE"},
    // CHostPkgOpr:数据长度不应大于数据定义长度
    {kRecordTooLong,
     "CHostPkgOpr:"
     "\xCA\xFD\xBE\xDD\xB3\xA4\xB6\xC8\xB2\xBB\xD3\xA6\xB4\xF3\xD3\xDA\xCA\xFD\xBE\xDD\xB6\xA8\xD2"
     "\xE5\xB3\xA4\xB6\xC8"},
};

}  // namespace

// The number in front comes from the enumerator itself, so renumbering an id changes what users
// see: kReadUnknownField with "ABC" starts with "QVCM145 " and ends with ";ABC". An id without a
// row would give the number and a blank alone.
std::string RecordMessage(RecordMessageId id, const std::string& value) {
  std::string text;
  for (const MessageRow& row : kMessages) {
    // The loop runs on after a match, which is harmless while each id has a single row; with two,
    // the later would win.
    if (row.id == id) text = row.text;
  }
  const size_t marker = text.find("%1");
  // A text without a marker drops the value. The inserted value is not searched again, so a "%1"
  // inside it stays as it is.
  if (marker != std::string::npos) text.replace(marker, 2, value);
  return "QVCM" + std::to_string(static_cast<int>(id)) + " " + text;
}

// Does not return, so callers can use it as a guard and rely on the checked condition in the lines
// after it.
void ThrowRecordError(RecordMessageId id, const std::string& value) {
  throw TException(RecordMessage(id, value));
}

}  // namespace qvcom
