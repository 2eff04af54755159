// QVCom's codec layers against references doing the same work on the same bytes:
//
//   lzw_compress/{ref,lzw}/{1KB,1MB}  zlib's deflate at level 1 and the LZW compressor
//   lzw_expand/{ref,lzw}/{1KB,1MB}    zlib's inflate and the LZW expander, of their own streams
//   host_packet/{ref,codec}/large_reply
//                                     a 1 MB statement reply encoded and decoded: the reference
//                                     appends the same big-endian bytes to a string and reads
//                                     them back by hand; the codec uses CHostPkgWriter and
//                                     CHostPkgReader
//
// The 1 KB payload is a typical host reply (a fixed-width package of a few records), the 1 MB
// payload a large statement (lines of dated transfers with amounts, accounts and memos).
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

#include "comm/codec/host_pkg_reader.h"
#include "comm/codec/host_pkg_writer.h"
#include "comm/compression/lzw_codec.h"

namespace {

// Deterministic pseudo-random numbers, so every run sees the same bytes.
class Numbers {
 public:
  // Advances a 64-bit linear congruential generator, whose arithmetic wraps modulo 2^64, and
  // returns a number from 0 to bound - 1. The shift keeps the top 31 bits because the low bits of
  // such a generator repeat after short periods. The bound must not be zero.
  uint32_t Next(uint32_t bound) {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<uint32_t>(state_ >> 33) % bound;
  }

 private:
  uint64_t state_ = 42;
};

// StatementLine draws an index with Next(7), so the count of entries and that bound must change
// together.
const char* const kMemos[] = {"PAYROLL JAN",   "OFFICE RENT",     "SUPPLIER INVOICE 2231",
                              "TAX REFUND",    "CASH POOL SWEEP", "UTILITIES",
                              "LOAN REPAYMENT"};
// Both StatementLine and HostReply pick from here with Next(5); a shorter list would be read past
// its end.
const char* const kNames[] = {"SHANGHAI TRADING CO LTD", "BEIJING LOGISTICS", "SHENZHEN PARTS",
                              "GUANGZHOU TEXTILE", "HANGZHOU SOFTWARE"};

// The draws are arguments of a single call, and C++ leaves their order of evaluation open: one
// build repeats the same bytes on every run, but another compiler may hand the numbers to
// different fields.
std::string StatementLine(Numbers& numbers, int line) {
  char text[256];
  const int length = std::snprintf(
      text, sizeof text, "2024%02u%02u|%06d|6225%012u|%-24s|%12u.%02u|%s\r\n", numbers.Next(12) + 1,
      numbers.Next(28) + 1, line, numbers.Next(1000000000), kNames[numbers.Next(5)],
      numbers.Next(1000000), numbers.Next(100), kMemos[numbers.Next(7)]);
  // snprintf returns the length the full text would have, so the buffer must stay larger than any
  // line. With a six-digit line number the longest is 97 characters, well within 256.
  return std::string(text, static_cast<size_t>(length));
}

// Appends whole lines until the size is reached, then cuts to exactly that size, so the last line
// may end in the middle.
std::string Statement(size_t size) {
  Numbers numbers;
  std::string text;
  for (int line = 0; text.size() < size; ++line) text += StatementLine(numbers, line);
  text.resize(size);
  return text;
}

// A fixed-width reply: the 203-byte header, a directory and records of blank-padded fields.
std::string HostReply() {
  std::string reply = "  0203NB  NTQRYBAL" + std::string(35, ' ') + "NN" + std::string(21, ' ') +
                      "U0001" + std::string(21, ' ') + "20240102030405" + std::string(10, ' ') +
                      "SUC0000" + std::string(40, ' ') + "00001024" + std::string(3, ' ') +
                      "QvSdk1.0.0" + std::string(8, ' ') + "D" + "01" + "NTQRYBALZ 0006000130";
  Numbers numbers;
  // The records start at byte 225 and take 101 characters each, so eight of them reach 1033 bytes
  // and the resize after the loop drops the last nine.
  while (reply.size() < 1024) {
    char record[160];
    std::snprintf(record, sizeof record, "6225%012u%-30s%015u%-8s%-20s%-12s", numbers.Next(1000000),
                  kNames[numbers.Next(5)], numbers.Next(100000000), "CNY", "ACTIVE", "BRANCH 001");
    reply += std::string(record).substr(0, 130);
  }
  reply.resize(1024);
  return reply;
}

// The size only selects a payload: 1024 gives the reply and any other value the 1 MB statement.
// Both are built on the first call, which the benchmarks make before their timed loops.
const std::string& Payload(size_t size) {
  static const std::string kReply = HostReply();
  static const std::string kStatement = Statement(1 << 20);
  return size == 1024 ? kReply : kStatement;
}

std::string Deflate(const std::string& input) {
  // compressBound gives the worst case, so compress2 cannot run out of room. The variable is
  // capacity on the way in and the written length on the way out, which the resize below relies
  // on.
  uLongf length = compressBound(input.size());
  std::string out(length, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &length,
                reinterpret_cast<const Bytef*>(input.data()), input.size(), 1) != Z_OK) {
    throw std::runtime_error("deflate failed");
  }
  out.resize(length);
  return out;
}

// A zlib stream does not record its plain size, so the caller supplies it; a size that is too
// small makes uncompress fail, and this throws.
std::string Inflate(const std::string& stream, size_t size) {
  std::string out(size, '\0');
  uLongf length = size;
  if (uncompress(reinterpret_cast<Bytef*>(out.data()), &length,
                 reinterpret_cast<const Bytef*>(stream.data()), stream.size()) != Z_OK) {
    throw std::runtime_error("inflate failed");
  }
  out.resize(length);
  return out;
}

std::string LzwCompress(const std::string& input) {
  return qvcom::CLzwCodec(qvcom::CLzwCodec::kCompress, input).Compress();
}

// The size goes unused and is there only so that the function fits Coder::expand.
std::string LzwExpand(const std::string& stream, size_t) {
  return qvcom::CLzwCodec(qvcom::CLzwCodec::kExpand, stream).Expand();
}

// A compressor and its expander (which is told the plain size, as zlib's needs).
struct Coder {
  std::string (*compress)(const std::string& input);
  std::string (*expand)(const std::string& stream, size_t size);
};
constexpr Coder kZlib{Deflate, Inflate};
constexpr Coder kLzw{LzwCompress, LzwExpand};

// Throughput counts plain bytes in both directions. The ratio is packed over plain, so smaller is
// better: 256 KB from 1 MB shows as 0.25.
void Report(benchmark::State& state, size_t plain, size_t packed) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(plain));
  state.counters["ratio"] = static_cast<double>(packed) / static_cast<double>(plain);
}

void CompressWith(benchmark::State& state, const Coder& coder, size_t size) {
  const std::string& input = Payload(size);
  // Declared outside the loop so that the size from the last iteration is still there for the
  // ratio.
  size_t packed = 0;
  for (auto _ : state) {
    packed = coder.compress(input).size();
    benchmark::DoNotOptimize(packed);
  }
  Report(state, input.size(), packed);
}

void ExpandWith(benchmark::State& state, const Coder& coder, size_t size) {
  const std::string& input = Payload(size);
  const std::string stream = coder.compress(input);
  // One untimed round trip proves the coder restores the input. On a mismatch SkipWithError keeps
  // the loop below from running, so no figure appears for a broken coder.
  if (coder.expand(stream, input.size()) != input) state.SkipWithError("round trip failed");
  for (auto _ : state) benchmark::DoNotOptimize(coder.expand(stream, input.size()));
  Report(state, input.size(), stream.size());
}

// The statement as a reply: return code, message, record count, then per line an account, an
// amount, a date and the line itself.
struct ReplyRecord {
  std::string account;
  int64_t amount;
  int32_t date;
  std::string line;
};

// Built once and shared by both host_packet benchmarks, so they encode identical records.
const std::vector<ReplyRecord>& StatementRecords() {
  static const std::vector<ReplyRecord> kRecords = [] {
    std::vector<ReplyRecord> records;
    Numbers numbers;
    size_t size = 0;
    for (int line = 0; size < (1u << 20); ++line) {
      // Braced initialisers are evaluated left to right, so the account, amount and date draws
      // come in a fixed order. Adding 100000000 keeps the number at nine digits, which makes every
      // account 13 characters long.
      ReplyRecord record{"6225" + std::to_string(100000000 + numbers.Next(900000000)),
                         static_cast<int64_t>(numbers.Next(100000000)) * 100,
                         static_cast<int32_t>(20240101 + numbers.Next(28)),
                         StatementLine(numbers, line)};
      // The 20 is the fixed cost of a record on the wire: two 4-byte lengths, an 8-byte amount and
      // a 4-byte date.
      size += record.account.size() + record.line.size() + 20;
      records.push_back(std::move(record));
    }
    return records;
  }();
  return kRecords;
}

// Writes the low width bytes, most significant first: the value 2 at width 4 uses shifts 24, 16, 8
// and 0 and gives 00 00 00 02. Higher bytes are dropped; width may be at most 8.
void AppendBig(std::string& out, uint64_t value, int width) {
  for (int shift = (width - 1) * 8; shift >= 0; shift -= 8) {
    out.push_back(static_cast<char>(value >> shift));
  }
}

// Moves the caller's position past the bytes it reads and checks no bounds. The cast to uint8_t
// stops a byte of 0x80 or more from being sign-extended into the higher bits.
uint64_t ReadBig(const std::string& in, size_t& at, int width) {
  uint64_t value = 0;
  for (int i = 0; i < width; ++i) value = (value << 8) | static_cast<uint8_t>(in[at++]);
  return value;
}

void HostPacketRef(benchmark::State& state) {
  const std::vector<ReplyRecord>& records = StatementRecords();
  // Return code, length and text of "OK", record count and checksum trailer: 16 bytes. With the
  // records added, the reserve is exact and the string never reallocates while it is filled.
  size_t size = 2 + 6 + 4 + 4;
  for (const ReplyRecord& r : records) size += 4 + r.account.size() + 8 + 4 + 4 + r.line.size();
  for (auto _ : state) {
    std::string packet;
    packet.reserve(size);
    AppendBig(packet, 0, 2);
    AppendBig(packet, 2, 4);
    packet += "OK";
    AppendBig(packet, records.size(), 4);
    for (const ReplyRecord& r : records) {
      AppendBig(packet, r.account.size(), 4);
      packet += r.account;
      AppendBig(packet, static_cast<uint64_t>(r.amount), 8);
      AppendBig(packet, static_cast<uint32_t>(r.date), 4);
      AppendBig(packet, r.line.size(), 4);
      packet += r.line;
    }
    // The checksum adds all bytes as unsigned values modulo 2^32, and must be taken before the
    // trailer itself is appended.
    const uint32_t sum = std::accumulate(packet.begin(), packet.end(), 0u,
                                         [](uint32_t s, char c) { return s + uint8_t(c); });
    AppendBig(packet, sum, 4);

    size_t at = 0;
    const uint32_t check = std::accumulate(packet.begin(), packet.end() - 4, 0u,
                                           [](uint32_t s, char c) { return s + uint8_t(c); });
    at = packet.size() - 4;
    if (ReadBig(packet, at, 4) != check) state.SkipWithError("trailer");
    at = 0;
    ReadBig(packet, at, 2);
    // Skips the message. C++17 evaluates the right side first, so ReadBig moves the position from
    // 2 to 6 and the returned length 2 then takes it to 8, where the record count starts.
    at += ReadBig(packet, at, 4);
    const uint64_t count = ReadBig(packet, at, 4);
    int64_t total = 0;
    for (uint64_t i = 0; i < count; ++i) {
      const size_t accountLength = ReadBig(packet, at, 4);
      std::string account = packet.substr(at, accountLength);
      at += accountLength;
      total += static_cast<int64_t>(ReadBig(packet, at, 8));
      ReadBig(packet, at, 4);
      const size_t lineLength = ReadBig(packet, at, 4);
      std::string line = packet.substr(at, lineLength);
      at += lineLength;
      benchmark::DoNotOptimize(account);
      benchmark::DoNotOptimize(line);
    }
    benchmark::DoNotOptimize(total);
  }
}

// Encodes and decodes in one timed iteration, as the reference does. The fields carry no tags that
// this loop checks, so the reads must follow the order of the writes exactly.
void HostPacketCodec(benchmark::State& state) {
  const std::vector<ReplyRecord>& records = StatementRecords();
  for (auto _ : state) {
    qvcom::CHostPkgWriter writer;
    writer.PutInt16(0);
    writer.PutString("OK", false);
    writer.PutInt32(static_cast<int>(records.size()));
    for (const ReplyRecord& r : records) {
      writer.PutString(r.account, false);
      writer.PutInt64(r.amount);
      writer.PutInt32(r.date);
      writer.PutString(r.line, false);
    }
    qvcom::CHostPkgReader reader(writer.Finish());
    // Verified before any field is read, matching the reference's trailer check.
    if (!reader.Check()) state.SkipWithError("trailer");
    reader.GetReturnCode();
    reader.GetErrorText();
    const int32_t count = reader.GetInt32();
    int64_t total = 0;
    for (int32_t i = 0; i < count; ++i) {
      std::string account = reader.GetString(false);
      total += reader.GetInt64();
      reader.GetInt32();
      std::string line = reader.GetString(false);
      benchmark::DoNotOptimize(account);
      benchmark::DoNotOptimize(line);
    }
    benchmark::DoNotOptimize(total);
  }
}

}  // namespace

int main(int argc, char** argv) {
  struct Sized {
    const char* name;
    void (*run)(benchmark::State&, const Coder&, size_t);
    const Coder* coder;
    size_t size;
  };
  const Sized sized[] = {
      {"lzw_compress/ref/1KB", CompressWith, &kZlib, 1024},
      {"lzw_compress/lzw/1KB", CompressWith, &kLzw, 1024},
      {"lzw_compress/ref/1MB", CompressWith, &kZlib, 1 << 20},
      {"lzw_compress/lzw/1MB", CompressWith, &kLzw, 1 << 20},
      {"lzw_expand/ref/1KB", ExpandWith, &kZlib, 1024},
      {"lzw_expand/lzw/1KB", ExpandWith, &kLzw, 1024},
      {"lzw_expand/ref/1MB", ExpandWith, &kZlib, 1 << 20},
      {"lzw_expand/lzw/1MB", ExpandWith, &kLzw, 1 << 20},
  };
  for (const Sized& b : sized) {
    // The lambda copies its table row, because it runs only later, inside RunSpecifiedBenchmarks.
    // All registrations must come before that call.
    benchmark::RegisterBenchmark(b.name,
                                 [b](benchmark::State& state) { b.run(state, *b.coder, b.size); });
  }
  benchmark::RegisterBenchmark("host_packet/ref/large_reply", HostPacketRef);
  benchmark::RegisterBenchmark("host_packet/codec/large_reply", HostPacketCodec);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
