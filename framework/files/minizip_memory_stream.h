// A ZIP archive held in memory as the stream minizip reads and writes, so that archives are read
// and written through the platform's file-system seam like every other file: the caller reads the
// file's bytes into the stream (or takes the written bytes out of it) and hands minizip the
// functions below. Header only, for the modules that link minizip.
#pragma once

#include <ioapi.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace minizip_memory {

// The archive's bytes and the position minizip stands at.
struct Stream {
  std::string bytes;
  uint64_t position = 0;
};

inline voidpf ZCALLBACK Open(voidpf opaque, const void*, int) { return opaque; }

inline uLong ZCALLBACK Read(voidpf, voidpf stream, void* buffer, uLong size) {
  auto* memory = static_cast<Stream*>(stream);
  const uint64_t left =
      memory->bytes.size() - std::min<uint64_t>(memory->position, memory->bytes.size());
  const uLong count = static_cast<uLong>(std::min<uint64_t>(size, left));
  std::memcpy(buffer, memory->bytes.data() + memory->position, count);
  memory->position += count;
  return count;
}

inline uLong ZCALLBACK Write(voidpf, voidpf stream, const void* buffer, uLong size) {
  auto* memory = static_cast<Stream*>(stream);
  if (memory->position + size > memory->bytes.size()) {
    memory->bytes.resize(memory->position + size);
  }
  std::memcpy(memory->bytes.data() + memory->position, buffer, size);
  memory->position += size;
  return size;
}

inline ZPOS64_T ZCALLBACK Tell(voidpf, voidpf stream) {
  return static_cast<Stream*>(stream)->position;
}

inline long ZCALLBACK Seek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto* memory = static_cast<Stream*>(stream);
  uint64_t base = 0;
  if (origin == ZLIB_FILEFUNC_SEEK_CUR) {
    base = memory->position;
  } else if (origin == ZLIB_FILEFUNC_SEEK_END) {
    base = memory->bytes.size();
  } else if (origin != ZLIB_FILEFUNC_SEEK_SET) {
    return -1;
  }
  if (base + offset > memory->bytes.size()) return -1;
  memory->position = base + offset;
  return 0;
}

inline int ZCALLBACK Close(voidpf, voidpf) { return 0; }
inline int ZCALLBACK Error(voidpf, voidpf) { return 0; }

// The functions for zipOpen2_64 and unzOpen2_64 over the stream (which must outlive the archive).
inline zlib_filefunc64_def Functions(Stream* stream) {
  zlib_filefunc64_def functions{};
  functions.zopen64_file = Open;
  functions.zread_file = Read;
  functions.zwrite_file = Write;
  functions.ztell64_file = Tell;
  functions.zseek64_file = Seek;
  functions.zclose_file = Close;
  functions.zerror_file = Error;
  functions.opaque = stream;
  return functions;
}

}  // namespace minizip_memory
