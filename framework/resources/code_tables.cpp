/*
 * Converts Big5 text to GB codes through two table files, read on first use and then shared by the
 * whole process. A conversion asks for the tables, walks the text byte by byte, turns each pair
 * into a byte offset and copies the two bytes found there. Loading runs under a mutex, while
 * readers only follow an atomic pointer that is set after both tables are complete. When the
 * tables cannot be loaded, the text comes back as it was.
 */
#include "framework/resources/code_tables.h"

#include <atomic>
#include <memory>
#include <mutex>

#include "framework/bindings/gdm.h"
#include "framework/config/config_registry.h"
#include "framework/config/install_folders.h"
#include "framework/config/store_keys.h"
#include "framework/resources/resource_databases.h"
#include "framework/types/t_exception.h"
#include "qvplatform/file_system.h"

namespace {

constexpr unsigned char kBig5FirstLead = 0xA1;
constexpr unsigned char kBig5LastLead = 0xF9;
// 63 low trail bytes (0x40-0x7E) plus 94 high ones (0xA1-0xFE); with 89 rows of two-byte entries
// that makes 89 * 157 * 2 = 27,946 bytes.
constexpr size_t kBig5Entries = 157;
constexpr unsigned char kGbFirstLead = 0x81;
constexpr unsigned char kGbLastLead = 0xFE;
// 63 low trail bytes plus 127 high ones (0x80-0xFE); 126 rows * 190 * 2 = 47,880 bytes.
constexpr size_t kGbEntries = 190;

struct Tables {
  std::string big5ToGb;
  std::string gbToBig5;
};

std::mutex g_loadMutex;
// Set once both tables are whole; never changed afterwards (until a test unloads them).
std::atomic<const Tables*> g_tables{nullptr};
std::unique_ptr<Tables> g_owned;  // guarded by g_loadMutex

std::string InstallPath() {
  try {
    return ReadApplicationInstallPath(GDM::GetString(store_keys::kAppName));
  } catch (const TException&) {
    return std::string();  // no application name in the store: no installation known
  }
}

// The first size bytes of the file; false when it cannot be read or is shorter.
bool ReadTable(const std::string& path, size_t size, std::string& table) {
  std::string content;
  if (!platform::DefaultFileSystem().ReadFile(path, &content).ok() || content.size() < size) {
    return false;
  }
  // A longer file is accepted and cut to size; table is assigned only after the checks, so a
  // failed read leaves it untouched.
  content.resize(size);
  table = std::move(content);
  return true;
}

}  // namespace

namespace {

// One table: rows for the lead bytes, each with an entry per trail byte of the low range
// 0x40-0x7E and then of the high range.
struct TableLayout {
  unsigned char firstLead;
  unsigned char lastLead;
  unsigned char firstHighTrail;
  size_t entries;
};

constexpr TableLayout kBig5Layout{kBig5FirstLead, kBig5LastLead, 0xA1, kBig5Entries};
constexpr TableLayout kGbLayout{kGbFirstLead, kGbLastLead, 0x80, kGbEntries};

// For the Big5 pair A4 A4 the row is 3 and the entry 63 + 3 = 66, so the offset is 2 * (3 * 157 +
// 66) = 1074. The last pair, F9 FE, gives 27,944, so that offset + 1 is still the last byte of the
// table.
long TableOffset(const TableLayout& layout, unsigned char lead, unsigned char trail) {
  if (lead < layout.firstLead || lead > layout.lastLead) return -1;
  constexpr unsigned char kFirstLowTrail = 0x40;
  constexpr unsigned char kLastLowTrail = 0x7E;
  constexpr size_t kLowEntries = kLastLowTrail - kFirstLowTrail + 1;
  size_t entry;
  if (trail >= kFirstLowTrail && trail <= kLastLowTrail) {
    entry = trail - kFirstLowTrail;
  } else if (trail >= layout.firstHighTrail && trail <= 0xFE) {
    entry = kLowEntries + (trail - layout.firstHighTrail);
  } else {
    return -1;
  }
  return static_cast<long>(2 * ((lead - layout.firstLead) * layout.entries + entry));
}

}  // namespace

long Big5TableOffset(unsigned char lead, unsigned char trail) {
  return TableOffset(kBig5Layout, lead, trail);
}

long GbTableOffset(unsigned char lead, unsigned char trail) {
  return TableOffset(kGbLayout, lead, trail);
}

bool LoadCodeConversionTables() {
  if (g_tables.load(std::memory_order_acquire) != nullptr) return true;
  std::lock_guard<std::mutex> lock(g_loadMutex);
  // Another thread may have finished loading while this one waited for the mutex.
  if (g_tables.load(std::memory_order_acquire) != nullptr) return true;
  const std::string installPath = InstallPath();
  if (installPath.empty()) return false;
  // Filled locally first: if either file fails, both are dropped and no half-loaded state becomes
  // visible.
  auto tables = std::make_unique<Tables>();
  const std::string folder = installPath + install_folders::kSysData;
  if (!ReadTable(folder + kBig5ToGbFile, kBig5ToGbTableSize, tables->big5ToGb) ||
      !ReadTable(folder + kGbToBig5File, kGbToBig5TableSize, tables->gbToBig5)) {
    return false;
  }
  g_owned = std::move(tables);
  // The release store pairs with the acquire loads, so a thread that sees the pointer also sees
  // the filled tables.
  g_tables.store(g_owned.get(), std::memory_order_release);
  return true;
}

// No conversion may be running meanwhile, since it holds a reference into the tables without the
// mutex.
void UnloadCodeConversionTablesForTesting() {
  std::lock_guard<std::mutex> lock(g_loadMutex);
  g_tables.store(nullptr, std::memory_order_release);
  g_owned.reset();
}

std::string ConvertBig5ToGbByTable(const std::string& text) {
  if (text.empty() || !LoadCodeConversionTables()) return text;
  const std::string& table = g_tables.load(std::memory_order_acquire)->big5ToGb;
  std::string result;
  // Every branch writes as many bytes as it consumes, so the result has exactly the length of the
  // text.
  result.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // A byte outside the lead range, or a lead byte that ends the text, is copied alone and the
    // next byte is looked at afresh.
    if (lead < kBig5FirstLead || lead > kBig5LastLead || i + 1 == text.size()) {
      result += text[i];
      continue;
    }
    const auto trail = static_cast<unsigned char>(text[i + 1]);
    const long offset = Big5TableOffset(lead, trail);
    // The trail byte is consumed even when the pair is kept, so that it is not taken for the lead
    // of another pair.
    ++i;
    // A pair outside the table, or one without a counterpart (00 00), is kept as it is.
    if (offset < 0 || (table[offset] == '\0' && table[offset + 1] == '\0')) {
      result += static_cast<char>(lead);
      result += static_cast<char>(trail);
    } else {
      result += table[offset];
      result += table[offset + 1];
    }
  }
  return result;
}

std::string ConvertBig5ToGb(const std::string& text) { return ConvertBig5ToGbByTable(text); }

std::string Big5ToGbText(const std::string& text) { return ConvertBig5ToGb(text); }
