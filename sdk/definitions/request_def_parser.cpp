/*
 * Turns a file path and a recorded digest into a shared, parsed definition. A request obtains the
 * parser from Instance and calls XmlParser, which tries the cache, then reads, verifies and parses
 * the file through the injected reader and FlowxmlParser. Each step returns null with its own
 * error text, and only a fully parsed definition enters the cache.
 */
#include "sdk/definitions/request_def_parser.h"

#include "sdk/definitions/flow_xml_parser.h"
#include "framework/types/base64.h"
#include "framework/types/qv_string.h"

namespace {

std::mutex g_instanceLock;
std::shared_ptr<RequestDefParser> g_instance;

}  // namespace

std::shared_ptr<RequestDefParser> RequestDefParser::Instance() {
  std::lock_guard<std::mutex> lock(g_instanceLock);
  if (!g_instance) g_instance = std::make_shared<RequestDefParser>();
  return g_instance;
}

void RequestDefParser::ReleaseInstance() {
  std::shared_ptr<RequestDefParser> released;
  {
    std::lock_guard<std::mutex> lock(g_instanceLock);
    released.swap(g_instance);
  }
  // The cache is freed here, outside the lock, unless a caller still holds the instance.
}

RequestDefParser::RequestDefParser(DefinitionFileReader& reader) : reader_(reader) {}

RequestDefParser::~RequestDefParser() = default;

std::shared_ptr<RequestDefinition> RequestDefParser::XmlParser(const std::string& path,
                                                               const std::string& digest,
                                                               std::string& error) {
  {
    std::lock_guard<std::mutex> lock(m_csLock);
    const auto cached = m_mapRequestDef.find(path);
    if (cached != m_mapRequestDef.end()) return cached->second;
  }
  if (!reader_.Exists(path)) {
    error = "[XmlParser]" + path + " not Exists.";
    return nullptr;
  }
  std::string text;
  if (!reader_.ReadDecrypted(path, text)) {
    error = "[XmlParser]Read " + path + " failed.";
    return nullptr;
  }
  const QVString expected = QVString(digest).Trim();
  // This check must come before the comparison: a reader that can make no digest returns empty
  // bytes, whose Base64 text is empty too and would equal a blank recorded digest.
  if (expected.empty()) {
    error = "[XmlParser]Request not Exists.";
    return nullptr;
  }
  if (QVString(Base64::Encode(reader_.Digest(text))).Trim() != expected) {
    error = "SDKN010";
    return nullptr;
  }
  auto definition = std::make_shared<RequestDefinition>();
  std::string parseError;
  if (!FlowxmlParser(text, definition.get(), parseError)) {
    error = "[XmlParser]" + parseError;
    return nullptr;
  }
  std::lock_guard<std::mutex> lock(m_csLock);
  // When another thread has cached this path meanwhile, try_emplace leaves its entry in place and
  // that one is returned. The local duplicate is freed on return, after the lock, which was
  // declared later.
  return m_mapRequestDef.try_emplace(path, std::move(definition)).first->second;
}

size_t RequestDefParser::CachedCount() const {
  std::lock_guard<std::mutex> lock(m_csLock);
  return m_mapRequestDef.size();
}
