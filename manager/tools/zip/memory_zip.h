// ZIP archives made and read in memory with minizip, so that the files themselves are written and
// read through the platform's file-system seam like every other file. The workbook export writes
// its .xlsx parts with it, and the log packing packs the day's logs with it when no archiver is
// installed.
//
// Entries are deflated and stamped with the time given to the writer. Plain objects without
// shared state; one thread at a time per object.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "manager/core/logs/log_time.h"

namespace manager {

struct ZipEntry {
  std::string name;
  std::string content;

  bool operator==(const ZipEntry&) const = default;
};

class MemoryZipWriter {
 public:
  // stamp: the modification time of every entry (a year before 1980 is written as 1980).
  explicit MemoryZipWriter(const LocalStamp& stamp);
  ~MemoryZipWriter();
  MemoryZipWriter(const MemoryZipWriter&) = delete;
  MemoryZipWriter& operator=(const MemoryZipWriter&) = delete;

  // Adds one entry; false (and every later call false) when minizip refuses it.
  bool Add(const std::string& name, const std::string& content);
  // Ends the archive and hands over its bytes; false when it could not be ended.
  bool Finish(std::string* bytes);

 private:
  struct Archive;
  std::unique_ptr<Archive> archive_;
};

// The entries of an archive's bytes in stored order; false when the bytes are not a whole
// archive or an entry cannot be read (entries then holds what was read).
bool ReadZipEntries(const std::string& bytes, std::vector<ZipEntry>* entries);

}  // namespace manager
