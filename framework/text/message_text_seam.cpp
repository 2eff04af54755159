#include "framework/text/message_text_seam.h"

#include <mutex>
#include <utility>

namespace {

std::mutex g_readerMutex;
MessageTextReader g_reader;  // empty: texts are shown as they are

}  // namespace

MessageTextReader SetMessageTextReader(MessageTextReader reader) {
  std::lock_guard<std::mutex> lock(g_readerMutex);
  std::swap(g_reader, reader);
  return reader;
}

std::string MessageInOperatorLanguage(const std::string& text) {
  MessageTextReader reader;
  {
    std::lock_guard<std::mutex> lock(g_readerMutex);
    reader = g_reader;
  }
  if (!reader) return text;
  try {
    return reader(text);
  } catch (...) {
    // A language that cannot give the message still leaves its id for the operator to quote.
    return text;
  }
}
