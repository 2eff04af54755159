// Request packets: reading a request (ParseRequestXml) and writing the response of the same packet
// (PacketToXml), against pugixml's raw parse of the same bytes. Each case is a package of layout
// "2" with an INFO record and DETAIL records that mix ASCII fields (numbers, dates, codes) and
// Chinese ones (names, purposes), about 1 KB or 1 MB long, declared GBK or UTF-8.
//
//   Packets/ref/<case>   pugixml load_buffer of the request bytes, with the reader's options
//   Packets/ours/<case>  ParseRequestXml of the request, then PacketToXml of the packet read
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <pugixml.hpp>
#include <string>

#include "framework/packets/packet_encoding.h"
#include "framework/packets/request_packet_reader.h"
#include "framework/packets/response_packet_writer.h"
#include "qvplatform/code_page.h"
#include "qvplatform/literal_text.h"
#include "qvplatform/text_convert.h"

namespace {

// One DETAIL record of the payroll kind, in code page 936.
std::string DetailRecord(int index) {
  const std::string n = std::to_string(index);
  return "<DETAIL><ACCNBR>75590000" + n + "</ACCNBR><ACCNAM>" +
         platform::Cp936(u8"深圳市前海商贸有限公司") + n + "</ACCNAM><TRSAMT>" + n +
         ".25</TRSAMT><CCYNBR>10</CCYNBR><EPTDAT>20240131</EPTDAT><NUSAGE>" +
         platform::Cp936(u8"代发工资") + "</NUSAGE><YURREF>REF" + n +
         "</YURREF><BUSNAR>monthly salary transfer</BUSNAR></DETAIL>";
}

// A request of about size bytes in code page 936; the declaration is added by the caller.
std::string GbkBody(size_t size) {
  std::string body = "<ZRTSDKPGK><INFO><FUNNAM>AgentRequest</FUNNAM><DATTYP>2</DATTYP><LGNNAM>" +
                     platform::Cp936(u8"操作员") + "</LGNNAM></INFO>";
  for (int i = 0; body.size() < size; ++i) body += DetailRecord(i);
  return body + "</ZRTSDKPGK>";
}

std::string Request(size_t size, bool utf8) {
  const std::string body = GbkBody(size);
  if (!utf8) return "<?xml version=\"1.0\" encoding=\"GBK\"?>" + body;
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" +
         platform::ConvertText(body, platform::kCodePageGbk, platform::kCodePageUtf8);
}

void UseSimplifiedChineseSystem() {
  platform::TextSettings settings;
  settings.ansi_code_page = platform::kCodePageGbk;
  settings.system_language_id = platform::kLangIdChineseSimplified;
  platform::SetTextSettingsOverride(settings);
}

void Reference(benchmark::State& state, size_t size, bool utf8) {
  const std::string text = Request(size, utf8);
  for (auto _ : state) {
    pugi::xml_document document;
    const pugi::xml_parse_result result =
        document.load_buffer(text.data(), text.size(),
                             pugi::parse_default | pugi::parse_declaration, pugi::encoding_auto);
    benchmark::DoNotOptimize(result.status);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void Ours(benchmark::State& state, size_t size, bool utf8) {
  UseSimplifiedChineseSystem();
  const QVString text(Request(size, utf8));
  for (auto _ : state) {
    QVIniPlus packet;
    int encoding = -1;
    QVString error;
    if (!ParseRequestXml(text, packet, encoding, error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    const QVString response =
        PacketToXml(packet, encoding == kPacketEncodingBig5, encoding == kPacketEncodingUtf8);
    benchmark::DoNotOptimize(response.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

constexpr size_t kSmall = 1024;
constexpr size_t kLarge = 1024 * 1024;

BENCHMARK_CAPTURE(Reference, gbk_1k, kSmall, false)->Name("Packets/ref/gbk_1k");
BENCHMARK_CAPTURE(Ours, gbk_1k, kSmall, false)->Name("Packets/ours/gbk_1k");
BENCHMARK_CAPTURE(Reference, gbk_1m, kLarge, false)->Name("Packets/ref/gbk_1m");
BENCHMARK_CAPTURE(Ours, gbk_1m, kLarge, false)->Name("Packets/ours/gbk_1m");
BENCHMARK_CAPTURE(Reference, utf8_1k, kSmall, true)->Name("Packets/ref/utf8_1k");
BENCHMARK_CAPTURE(Ours, utf8_1k, kSmall, true)->Name("Packets/ours/utf8_1k");
BENCHMARK_CAPTURE(Reference, utf8_1m, kLarge, true)->Name("Packets/ref/utf8_1m");
BENCHMARK_CAPTURE(Ours, utf8_1m, kLarge, true)->Name("Packets/ours/utf8_1m");

}  // namespace

// The heap keeps the memory it got: on a virtual machine each fresh page costs a fault of several
// microseconds, and whether a freed megabyte goes back to the system depends on where it lay in
// the heap, which made the same parse 30 times slower from one case to the next. Both variants
// run on a warm heap, as a long-running service does.
int main(int argc, char** argv) {
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
