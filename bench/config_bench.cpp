// The packet text of QVIniPlus, read and written, against the bare work on the same bytes: a
// memchr scan of the lines for Parse, plain string concatenation of the same names and values for
// ToString. The packet is about 1 MB: a header section and a statement of 6000 records of twelve
// fields, some values with GBK text, blanks and line breaks.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstring>
#include <string>

#include "framework/config/qv_ini_plus.h"

namespace {

QVIniPlus StatementPacket() {
  QVIniPlus packet;
  packet.PutField("INFO", "FUNNAM", "NTQRYSTY", 0);
  packet.PutField("INFO", "LGNNAM", "operator01", 0);
  packet.PutField("INFO", "DATTYP", "2", 0);
  const std::string gbkName = "\xD5\xC5\xC8\xFD\xD3\xD0\xCF\xDE\xB9\xAB\xCB\xBE";
  for (int i = 0; i < 6000; ++i) {
    const std::string n = std::to_string(i);
    QVProperty record;
    record["ACCNBR"] = "755915678910" + n;
    record["AMTCDR"] = i % 2 == 0 ? "C" : "D";
    record["BUSNAM"] = gbkName + n;
    record["CCYNBR"] = "10";
    record["ETYDAT"] = "20240115";
    record["ETYTIM"] = "093015";
    record["NARTXT"] = i % 50 == 0 ? "first line\r\nsecond line\n" + n : "payment " + n;
    record["RPYACC"] = "6214830000" + n;
    record["RPYNAM"] = gbkName;
    record["TRSAMT"] = std::to_string(i * 37 % 100000) + ".25";
    record["TRSBAL"] = "1234567.89";
    record["YURREF"] = "REF" + n;
    packet["NTQRYSTYZ"].push_back(std::move(record));
  }
  return packet;
}

const QVIniPlus& Packet() {
  static const QVIniPlus packet = StatementPacket();
  return packet;
}

const QVString& PacketText() {
  static const QVString text = Packet().ToString();
  return text;
}

void ParsePacket(benchmark::State& state) {
  const QVString& text = PacketText();
  size_t records = 0;
  for (auto _ : state) {
    QVIniPlus packet;
    packet.Parse(text);
    records = packet["NTQRYSTYZ"].size();
    benchmark::DoNotOptimize(packet);
  }
  state.counters["records"] = static_cast<double>(records);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// The least any reader does: find every line of the same bytes.
void ScanLines(benchmark::State& state) {
  const QVString& text = PacketText();
  for (auto _ : state) {
    size_t lines = 0;
    const char* at = text.data();
    const char* const end = at + text.size();
    while (const void* lf = std::memchr(at, '\n', static_cast<size_t>(end - at))) {
      at = static_cast<const char*>(lf) + 1;
      ++lines;
    }
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void WritePacket(benchmark::State& state) {
  const QVIniPlus& packet = Packet();
  size_t bytes = 0;
  for (auto _ : state) {
    const QVString text = packet.ToString();
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

// Plain concatenation of the same names and values, without any escaping.
void ConcatenatePacket(benchmark::State& state) {
  const QVIniPlus& packet = Packet();
  size_t bytes = 0;
  for (auto _ : state) {
    std::string text;
    for (const auto& [name, records] : packet) {
      text += "[" + name + "]\r\n";
      for (const QVProperty& record : records) {
        bool first = true;
        for (const auto& [key, value] : record) {
          if (!first) text += " ;";
          first = false;
          text += key;
          text += '=';
          text += value;
        }
        text += "\r\n";
      }
    }
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

}  // namespace

BENCHMARK(ParsePacket)->Name("QVIniPlusParse/qv/1MB")->Unit(benchmark::kMicrosecond);
BENCHMARK(ScanLines)->Name("QVIniPlusParse/ref/1MB")->Unit(benchmark::kMicrosecond);
BENCHMARK(WritePacket)->Name("QVIniPlusToString/qv/1MB")->Unit(benchmark::kMicrosecond);
BENCHMARK(ConcatenatePacket)->Name("QVIniPlusToString/ref/1MB")->Unit(benchmark::kMicrosecond);

// Memory freed by one iteration is kept for the next, as in a long-running process once glibc's
// thresholds have adapted: the figures then measure the code, and do not depend on which
// benchmark ran before (glibc's adaptive mmap threshold) or on the cost of the kernel's page
// faults, which varies from machine to machine.
int main(int argc, char** argv) {
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
  mallopt(M_TOP_PAD, 64 << 20);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
