/*
 * Reads a file in pieces of 1 MiB and rebuilds the lines that cross their borders, decoding each
 * line once its LF has arrived. Data runs from ReadFileInStretches through the lambda of
 * DecodeCommLogFile to the caller's sink, and a false from that sink travels back the same way to
 * end the reading. The writer works the other way round, gathering text up to the same size before
 * it appends.
 */
#include "manager/tools/log_viewer/comm_log_reader.h"

#include <cstring>
#include <utility>

namespace manager {
namespace {

constexpr int kPrivateFileMode = 0600;

// The entry of one line that ends with its LF.
std::string DecodeLine(LogEntryDecoder& decoder, const std::string& line) {
  // "AB" with CR LF has size 4 and gives substr(0, 2), "AB"; a line of two bytes or fewer is
  // decoded as empty text.
  const std::string encoded = line.size() > 2 ? line.substr(0, line.size() - 2) : std::string();
  std::string decoded = decoder.DecryptText(encoded);
  decoded.resize(std::strlen(decoded.c_str()));
  return decoded;
}

}  // namespace

bool ReadFileInStretches(platform::FileSystem& fs, const std::string& path,
                         const StretchSink& sink) {
  std::string stretch;
  uint64_t offset = 0;
  while (true) {
    stretch.clear();
    if (!fs.ReadFileRange(path, offset, kCommLogReadStretch, &stretch).ok()) return false;
    if (!sink(stretch)) return true;
    offset += stretch.size();
    // A short piece marks the end. A file of exactly 2 MiB therefore needs a third read, at offset
    // 2097152.
    if (stretch.size() < kCommLogReadStretch) return true;
  }
}

bool DecodeCommLogFile(platform::FileSystem& fs, const std::string& path, LogEntryDecoder& decoder,
                       const DecodedEntrySink& sink) {
  // Lives outside the lambda so that the start of a line is kept until a later piece brings its
  // LF.
  std::string line;
  return ReadFileInStretches(fs, path, [&](const std::string& stretch) {
    size_t start = 0;
    while (start < stretch.size()) {
      const size_t end = stretch.find('\n', start);
      if (end == std::string::npos) {
        line.append(stretch, start, std::string::npos);
        break;
      }
      line.append(stretch, start, end + 1 - start);
      if (!sink(DecodeLine(decoder, line))) return false;
      line.clear();
      start = end + 1;
    }
    return true;
  });
}

ChunkedFileWriter::ChunkedFileWriter(platform::FileSystem& fs, std::string path)
    : fs_(fs), path_(std::move(path)) {}

bool ChunkedFileWriter::Create() {
  pending_.clear();
  failed_ = !fs_.WriteFile(path_, "", kPrivateFileMode).ok();
  return !failed_;
}

bool ChunkedFileWriter::Add(const std::string& text) {
  pending_ += text;
  // Text below the threshold stays in memory, and no destructor writes it out, so the caller must
  // finish with Flush.
  return pending_.size() < kCommLogReadStretch ? !failed_ : Flush();
}

bool ChunkedFileWriter::Flush() {
  // After one failed write nothing more is appended, so the file gets no later text behind a gap;
  // only Create resets the flag.
  if (!failed_ && !pending_.empty()) failed_ = !fs_.AppendFile(path_, pending_).ok();
  pending_.clear();
  return !failed_;
}

}  // namespace manager
