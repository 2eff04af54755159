// Builds the Big5 conversion tables from the platform's simplified/traditional character table:
//
//   qv_code_tables <folder>
//
// writes <folder>/Big5ToGB.dat (27,946 bytes) and <folder>/GBToBig5.dat (47,880 bytes).
// Big5ToGB.dat has 89 rows for the Big5 lead bytes 0xA1-0xF9, each of 157 entries for the trail
// bytes 0x40-0x7E and 0xA1-0xFE; an entry is the GB (code page 936) code of the pair's character
// in its simplified form, lead byte first. GBToBig5.dat has 126 rows for the GBK lead bytes
// 0x81-0xFE, each of 190 entries for the trail bytes 0x40-0x7E and 0x80-0xFE; an entry is the
// Big5 (code page 950) code of the character in its traditional form. Where the pair names no
// character, or its counterpart has no two-byte code in the other code page (after trying the
// character itself), the entry is 00 00, which the conversion reads as "keep the pair".
// Exit status 0 on success, 1 with a message on standard error otherwise.
#include <cstdint>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "qvplatform/chinese_variants.h"
#include "qvplatform/text_convert.h"

namespace {

struct TrailRange {
  unsigned first;
  unsigned last;
};

struct TableLayout {
  unsigned firstLead;
  unsigned lastLead;
  std::vector<TrailRange> trails;
  uint32_t from;  // the code page of the pairs
  uint32_t to;    // the code page of the entries
  char32_t (*map)(char32_t);
};

// The two-byte code of c in code page, or empty.
std::string TwoByteCode(char32_t c, uint32_t codePage) {
  if (c > 0xFFFF) return std::string();
  platform::ConversionReport report;
  const std::u16string unit(1, static_cast<char16_t>(c));
  std::string code = platform::FromUtf16(unit, codePage, {}, &report);
  if (report.used_default_char || report.invalid_input || code.size() != 2) return std::string();
  return code;
}

std::string Entry(unsigned lead, unsigned trail, const TableLayout& layout) {
  const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
  platform::ConversionReport report;
  const std::u16string decoded = platform::ToUtf16(std::string_view(pair, 2), layout.from, &report);
  if (report.invalid_input || decoded.size() != 1) return std::string(2, '\0');
  const char32_t c = decoded[0];
  std::string code = TwoByteCode(layout.map(c), layout.to);
  if (code.empty()) code = TwoByteCode(c, layout.to);
  return code.empty() ? std::string(2, '\0') : code;
}

std::string BuildTable(const TableLayout& layout) {
  std::string table;
  for (unsigned lead = layout.firstLead; lead <= layout.lastLead; ++lead) {
    for (const TrailRange& range : layout.trails) {
      for (unsigned trail = range.first; trail <= range.last; ++trail) {
        table += Entry(lead, trail, layout);
      }
    }
  }
  return table;
}

bool Write(const std::string& path, const std::string& bytes, size_t expectedSize) {
  if (bytes.size() != expectedSize) {
    std::cerr << "qv_code_tables: " << path << ": " << bytes.size() << " bytes, expected "
              << expectedSize << "\n";
    return false;
  }
  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::cerr << "qv_code_tables: cannot write " << temporary << "\n";
      return false;
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::cerr << "qv_code_tables: cannot rename " << temporary << "\n";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: qv_code_tables <folder>\n";
    return 1;
  }
  const std::string folder = std::string(argv[1]) + "/";
  const TableLayout big5ToGb{0xA1,
                             0xF9,
                             {{0x40, 0x7E}, {0xA1, 0xFE}},
                             platform::kCodePageBig5,
                             platform::kCodePageGbk,
                             platform::SimplifiedOf};
  const TableLayout gbToBig5{0x81,
                             0xFE,
                             {{0x40, 0x7E}, {0x80, 0xFE}},
                             platform::kCodePageGbk,
                             platform::kCodePageBig5,
                             platform::TraditionalOf};
  const bool ok = Write(folder + "Big5ToGB.dat", BuildTable(big5ToGb), 27946) &&
                  Write(folder + "GBToBig5.dat", BuildTable(gbToBig5), 47880);
  return ok ? 0 : 1;
}
