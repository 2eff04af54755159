#include "framework/packets/response_packet_writer.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/packets/packet_encoding.h"
#include "framework/packets/packet_names.h"
#include "framework/text/short_bytes.h"
#include "framework/types/inline_list.h"
#include "framework/types/shared_constants.h"
#include "qvplatform/ascii.h"
#include "qvplatform/text_convert.h"

namespace {

const char kGbkDeclaration[] = "<?xml version=\"1.0\" encoding=\"GBK\"?>";
const char kBig5Declaration[] = "<?xml version=\"1.0\" encoding=\"BIG5\"?>";
const char kUtf8Declaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
using packet_names::kDataTypeField;
using packet_names::kDetailSection;
using packet_names::kInfoSection;
using packet_names::kRootElement;
using packet_names::kSummarySection;

// The document's form, chosen from the two flags: its declaration and the code page that
// declaration names.
struct DocumentForm {
  const char* declaration;
  uint32_t codePage;
};

DocumentForm FormOf(bool big5, bool utf8) {
  if (big5) return {kBig5Declaration, platform::kCodePageBig5};
  if (utf8) return {kUtf8Declaration, platform::kCodePageUtf8};
  return {kGbkDeclaration, platform::kCodePageGbk};
}

// A key that needs no conversion, its verdict as an element name and its tags. Records of a
// section name the same keys in turn, so these are kept by the key's position in the record.
// A tag of up to kShortTag bytes is kept in a block of kTagBlock bytes, copied whole.
constexpr size_t kTagBlock = 16;
constexpr size_t kShortTag = kTagBlock - 1;
struct KnownName {
  std::string longKey;  // the key where its tags do not fit their blocks
  bool isName = false;
  bool shortTags = false;  // both tags fit their blocks
  uint8_t openSize = 0;
  uint8_t closeSize = 0;
  char open[kTagBlock] = {};   // "<" key ">"
  char close[kTagBlock] = {};  // "</" key ">"

  std::string_view Key() const {
    return shortTags ? std::string_view(open + 1, openSize - 2u) : std::string_view(longKey);
  }
};

// The records whose keys are known apart: INFO's and those of the other sections, which name
// other keys at the same positions.
enum KeySet : size_t { kInfoKeys = 0, kRecordKeys = 1, kKeySets = 2 };

// The known names by position of each key set, with the code page of their verdicts. Packets of
// a kind name the same keys from one document to the next too: each thread keeps its sets for
// its next document, where every key is still compared with the one known before it is used.
struct KnownNameSets {
  uint32_t codePage = 0;
  std::vector<KnownName> sets[kKeySets];
};

thread_local std::unique_ptr<KnownNameSets> spareNameSets;

// The sets the thread kept (or new ones), emptied when they were made for another code page.
std::unique_ptr<KnownNameSets> TakeNameSets(uint32_t codePage) {
  std::unique_ptr<KnownNameSets> names = std::move(spareNameSets);
  if (names == nullptr) names = std::make_unique<KnownNameSets>();
  if (names->codePage != codePage) {
    for (std::vector<KnownName>& set : names->sets) set.clear();
    names->codePage = codePage;
  }
  return names;
}

// Builds one document, declaration first, in one string. Names are converted as they come;
// values of the packet that need converting are converted in place where the conversion has a
// direct form (transcoder), else together when the text is taken (one conversion for the whole
// document, see ConvertTexts) and put in their places then.
class XmlBuilder {
 public:
  // Room for size bytes after the declaration from the start; a longer text grows by doubling.
  XmlBuilder(DocumentForm form, PacketTextConverter convert,
             platform::DirectTranscoder transcoder = {}, size_t size = kUsualDocument)
      : convert_(convert),
        transcoder_(transcoder),
        codePage_(form.codePage),
        names_(TakeNameSets(codePage_)) {
    used_ = std::strlen(form.declaration);
    text_.reserve(used_ + size);
    text_.resize(std::min(used_ + size, kGrowthStep));
    std::memcpy(text_.data(), form.declaration, used_);
  }
  XmlBuilder(const XmlBuilder&) = delete;
  XmlBuilder& operator=(const XmlBuilder&) = delete;
  ~XmlBuilder() {
    if (spareNameSets == nullptr) spareNameSets = std::move(names_);
  }

  // The element name of a packet name: the name itself, or its conversion kept in storage; empty
  // when that is no XML name.
  std::string_view ElementName(std::string_view name, std::string& storage) const {
    std::string_view element = name;
    if (NeedsConversion(convert_, name)) element = storage = convert_(std::string(name));
    return IsXmlName(element, codePage_) ? element : std::string_view();
  }
  void Open(std::string_view name) { AppendTag("<", name); }
  void Close(std::string_view name) { AppendTag("</", name); }
  // One element per field; nothing for a field whose converted key is no XML name. The values
  // must live until the text is taken.
  void Fields(const QVProperty& record, KeySet keys) {
    known_ = &names_->sets[keys];
    knownNames_ = known_->data();
    knownCount_ = known_->size();
    size_t position = 0;
    // The values as they stand, deferred ones too (see QVFlatMap::ReserveDeferred).
    record.ForEachView([&](std::string_view key, std::string_view value) {
      if (const KnownName* known = KnownNameAt(position++, key)) {
        if (known->isName) KnownField(*known, value);
      } else {
        FieldAs(ElementName(key, keyStorage_), value);
      }
    });
  }
  // A field element of the given element name; nothing when that is empty.
  void FieldAs(std::string_view name, std::string_view value) {
    if (name.empty()) return;
    if (NeedsConversion(convert_, value)) {
      Open(name);
      if (transcoder_.Ready()) {
        AppendConvertedValue(value);
      } else {
        pendingOffsets_.push_back(used_);
        pendingValues_.push_back(value);
      }
      Close(name);
    } else if (IsPlainXmlValue(value, codePage_)) {
      AppendPlainField(name, value);
    } else {
      Open(name);
      AppendValue(value);
      Close(name);
    }
  }
  // A fixed element holding one text value, converted at once.
  void TextElement(std::string_view name, const QVString& value) {
    Open(name);
    AppendValue(ConvertedText(convert_, value));
    Close(name);
  }

  QVString TakeText() {
    text_.resize(used_);
    if (pendingValues_.empty()) return QVString(std::move(text_));
    const ConvertedTexts converted =
        ConvertTexts(convert_, pendingValues_.data(), pendingValues_.size());
    size_t convertedSize = 0;
    for (size_t i = 0; i < converted.Size(); ++i) convertedSize += converted.Text(i).size();
    std::string text;
    text.reserve(text_.size() + convertedSize + convertedSize / 8);
    size_t copied = 0;
    for (size_t i = 0; i < pendingOffsets_.size(); ++i) {
      text.append(text_, copied, pendingOffsets_[i] - copied);
      copied = pendingOffsets_[i];
      AppendXmlValue(text, converted.Text(i), codePage_);
    }
    text.append(text_, copied);
    return QVString(std::move(text));
  }

 private:
  // The known name of the key at the position; null for a key that needs converting.
  const KnownName* KnownNameAt(size_t position, std::string_view key) {
    if (position < knownCount_ && short_bytes::Same(knownNames_[position].Key(), key)) {
      return &knownNames_[position];
    }
    return LearnName(position, key);
  }
  // KnownNameAt for a key that the position does not know yet; kept out of the field loop, which
  // meets it once per position and section.
  [[gnu::noinline]] const KnownName* LearnName(size_t position, std::string_view key) {
    if (NeedsConversion(convert_, key)) return nullptr;
    if (position >= known_->size()) {
      known_->resize(position + 1);
      knownNames_ = known_->data();
      knownCount_ = known_->size();
    }
    KnownName& known = (*known_)[position];
    // The long key first, which may throw: the name stays as it was until it is whole.
    const bool shortTags = key.size() + 3 <= kShortTag;
    if (!shortTags) known.longKey = key;
    known.isName = IsXmlName(key, codePage_);
    known.shortTags = shortTags;
    if (shortTags) {
      // The key is kept in the opening tag; its size bound told to the compiler, which then
      // copies it inline.
      const size_t size = std::min(key.size(), kShortTag - 3);
      known.openSize = static_cast<uint8_t>(size + 2);
      known.closeSize = static_cast<uint8_t>(size + 3);
      std::memset(known.open, 0, kTagBlock);
      std::memset(known.close, 0, kTagBlock);
      known.open[0] = '<';
      short_bytes::Copy(known.open + 1, key.data(), size);
      known.open[size + 1] = '>';
      known.close[0] = '<';
      known.close[1] = '/';
      short_bytes::Copy(known.close + 2, key.data(), size);
      known.close[size + 2] = '>';
    }
    return &known;
  }

  // FieldAs for a field whose key is known to be a name.
  void KnownField(const KnownName& known, std::string_view value) {
    if (!known.shortTags) {
      FieldAs(known.Key(), value);
      return;
    }
    const bool convert = NeedsConversion(convert_, value);
    if (convert && transcoder_.Ready()) {
      AppendTagBlock(known.open, known.openSize);
      AppendConvertedValue(value);
      AppendTagBlock(known.close, known.closeSize);
      return;
    }
    // A value to convert later leaves its place empty between the tags.
    const bool later = convert;
    if (!later && !IsPlainXmlValue(value, codePage_)) {
      FieldAs(known.Key(), value);
      return;
    }
    // Each tag's whole block is copied: what lies beyond the tag is written over next.
    char* out = Room(value.size() + 2 * kTagBlock);
    std::memcpy(out, known.open, kTagBlock);
    out += known.openSize;
    if (later) {
      pendingOffsets_.push_back(static_cast<size_t>(out - text_.data()));
      pendingValues_.push_back(value);
    } else {
      out = short_bytes::Copy(out, value);
    }
    std::memcpy(out, known.close, kTagBlock);
    used_ = out + known.closeSize - text_.data();
  }
  // A tag kept in its block: the whole block is copied, what lies beyond the tag is written over
  // next.
  void AppendTagBlock(const char (&block)[kTagBlock], size_t size) {
    std::memcpy(Room(kTagBlock), block, kTagBlock);
    used_ += size;
  }

  // The value converted straight into the text, then put in its XML form where it needs another.
  void AppendConvertedValue(std::string_view value) {
    char* start = Room(transcoder_.MaxSize(value.size()));
    const char* end = transcoder_.Convert(value, start);
    const std::string_view converted(start, static_cast<size_t>(end - start));
    // A conversion that keeps ASCII bytes apart gives markup or control bytes only where the
    // value has them; the value is looked at then, as reading back the bytes just written waits
    // for them. A value with a byte to convert is no value of spaces alone, and the conversion
    // writes whole characters.
    const bool plain = transcoder_.KeepsAscii() ? !xml_text_detail::HasMarkupOrControl(value)
                                                : IsPlainXmlValue(converted, codePage_);
    if (plain) {
      used_ += converted.size();
      return;
    }
    converted_.assign(converted);
    AppendValue(converted_);
  }

  // opening + name + ">" with one growth of the text: tags are most of a response's bytes.
  void AppendTag(std::string_view opening, std::string_view name) {
    char* out = Room(opening.size() + name.size() + 1);
    out = short_bytes::Copy(out, opening);
    out = short_bytes::Copy(out, name);
    *out++ = '>';
    used_ = out - text_.data();
  }

  // "<" name ">" value "</" name ">" with one growth of the text, for the usual field.
  void AppendPlainField(std::string_view name, std::string_view value) {
    char* out = Room(2 * name.size() + value.size() + 5);
    *out++ = '<';
    out = short_bytes::Copy(out, name);
    *out++ = '>';
    out = short_bytes::Copy(out, value);
    *out++ = '<';
    *out++ = '/';
    out = short_bytes::Copy(out, name);
    *out++ = '>';
    used_ = out - text_.data();
  }

  // A value that needs escaping or cleaning: the rare road, through a scratch text.
  void AppendValue(std::string_view value) {
    scratch_.clear();
    AppendXmlValue(scratch_, value, codePage_);
    char* out = Room(scratch_.size());
    std::memcpy(out, scratch_.data(), scratch_.size());
    used_ += scratch_.size();
  }

  // Room for size more bytes after the text written so far. text_ is kept longer than the text
  // (used_ bytes): growing it zero-fills, which is paid once per step, not once per element.
  char* Room(size_t size) {
    if (text_.size() - used_ < size) Grow(size);
    return text_.data() + used_;
  }
  // Lengthens text_ by a step (inside the room reserved, which grows by doubling): the bytes a
  // step zero-fills are written over while they are still in the cache, where zero-filling a
  // large document's room at once would have them fetched from memory again.
  [[gnu::noinline]] void Grow(size_t size) {
    const size_t wanted = used_ + std::max(size, kGrowthStep);
    if (wanted > text_.capacity()) text_.reserve(std::max(2 * text_.capacity(), wanted));
    text_.resize(wanted);
  }

  static constexpr size_t kUsualDocument = 4096;
  static constexpr size_t kGrowthStep = 16 * 1024;
  static constexpr size_t kUsualPending = 64;

  PacketTextConverter convert_;
  platform::DirectTranscoder transcoder_;  // convert_ in its direct form, for values
  uint32_t codePage_;
  std::unique_ptr<KnownNameSets> names_;
  std::vector<KnownName>* known_ = nullptr;  // the set of the record being written
  KnownName* knownNames_ = nullptr;          // its names and their count, at hand
  size_t knownCount_ = 0;
  std::string text_;  // the document's text is its first used_ bytes
  size_t used_ = 0;
  std::string scratch_;
  std::string converted_;   // a converted value that needs another XML form
  std::string keyStorage_;  // the converted key of the field being written
  // The values still to be converted, and where in text_ each goes.
  InlineList<std::string_view, kUsualPending> pendingValues_;
  InlineList<size_t, kUsualPending> pendingOffsets_;
};

const QVPropertyVector* FindSection(const QVIniPlus& packet, std::string_view name) {
  // A packet has a few sections: they are compared where they stand, as the request reader does.
  for (const auto& [section, records] : packet) {
    if (short_bytes::Same(section, name)) return &records;
  }
  return nullptr;
}

// The part layouts "0" and "1" share: RESPONSE, INFO's first record, then what writeRest adds.
template <class WriteRest>
QVString ResponseDocument(const QVIniPlus& packet, bool big5, WriteRest writeRest) {
  const QVPropertyVector* info = FindSection(packet, kInfoSection);
  if (info == nullptr || info->empty()) return QVString();
  XmlBuilder xml(FormOf(big5, false), ResponseTextConverter(big5, false));
  xml.Open("RESPONSE");
  xml.Open(kInfoSection);
  xml.Fields(info->front(), kInfoKeys);
  xml.Close(kInfoSection);
  writeRest(xml);
  xml.Close("RESPONSE");
  return xml.TakeText();
}

// About the size of the package text of packet, as it stands before conversion: every record's
// element with its fields' elements and values. A few records of each section, spread over it,
// are measured and the rest taken to be of their average size, with a margin: walking every
// record once more costs more than the rare regrowth of the text.
size_t PackageTextSize(const QVIniPlus& packet) {
  constexpr size_t kTagBytes = 5;  // "<" ">" "</" ">"
  constexpr size_t kSampled = 16;
  size_t size = 2 * std::strlen(kRootElement) + kTagBytes;
  for (const auto& [name, records] : packet) {
    const size_t count = records.size();
    if (count == 0) continue;
    const size_t sampled = std::min(count, kSampled);
    size_t sampleSize = 0;
    for (size_t i = 0; i < sampled; ++i) {
      const QVProperty& record = records[sampled == count ? i : i * (count - 1) / (sampled - 1)];
      sampleSize += 2 * name.size() + kTagBytes;
      record.ForEachView([&sampleSize](std::string_view key, std::string_view value) {
        sampleSize += 2 * key.size() + value.size() + kTagBytes;
      });
    }
    const size_t estimate = sampled == count ? sampleSize : sampleSize * count / sampled;
    size += sampled == count ? estimate : estimate + estimate / 16;
  }
  return size;
}

// Room beyond the estimate for the longest conversion of one value of a UTF-8 document.
constexpr size_t kConversionSlack = 256;

bool IsDollarName(const QVString& name) {
  return !name.empty() && name.front() == '$' && name.back() == '$';
}

// Empty or blanks (0x20) alone: what QVString::Trim makes empty, without making the copy.
bool IsBlankName(std::string_view name) {
  return name.find_first_not_of(' ') == std::string_view::npos;
}

// Layout "2" (see PacketToXmlPackage) with INFO's records found already (null when there is no
// INFO).
QVString PackageDocument(const QVIniPlus& packet, const QVPropertyVector* info, bool big5,
                         bool utf8) {
  utf8 = utf8 && !big5;  // the two never come together; the BIG5 form wins
  // A UTF-8 text takes three bytes for a character of two in the packet (half as many again for
  // a text of such characters alone), and a value converted in place asks room for its longest
  // conversion beyond that: room for both from the start, in place of regrowing the text.
  const size_t size = PackageTextSize(packet);
  XmlBuilder xml(FormOf(big5, utf8), ResponseTextConverter(big5, utf8),
                 ResponseTranscoder(big5, utf8), utf8 ? size + size / 2 + kConversionSlack : size);
  xml.Open(kRootElement);
  if (info != nullptr) {
    for (const QVProperty& record : *info) {
      xml.Open(kInfoSection);
      xml.Fields(record, kInfoKeys);
      xml.Close(kInfoSection);
    }
  }
  // The sections in the packet's order, which is the order of GetSectionNames.
  for (const auto& [name, records] : packet) {
    if (records.empty() || &records == info || IsDollarName(name) || IsBlankName(name)) continue;
    std::string storage;
    const std::string_view element = xml.ElementName(name, storage);
    if (element.empty()) continue;
    for (const QVProperty& record : records) {
      xml.Open(element);
      xml.Fields(record, kRecordKeys);
      xml.Close(element);
    }
  }
  xml.Close(kRootElement);
  return xml.TakeText();
}

}  // namespace

QVString PacketToXmlSections(const QVIniPlus& packet, bool big5) {
  return ResponseDocument(packet, big5, [&packet](XmlBuilder& xml) {
    const QVPropertyVector* summary = FindSection(packet, kSummarySection);
    if (summary != nullptr && !summary->empty()) {
      xml.TextElement(kSummarySection, summary->front().ToString(g_FieldSeparator, false, true));
    }
    const QVPropertyVector* detail = FindSection(packet, kDetailSection);
    if (detail != nullptr) xml.TextElement(kDetailSection, detail->ToString(g_RecordSeparator));
  });
}

QVString PacketToXmlRecords(const QVIniPlus& packet, bool big5) {
  return ResponseDocument(packet, big5, [&packet](XmlBuilder& xml) {
    const QVPropertyVector* summary = FindSection(packet, kSummarySection);
    if (summary != nullptr && !summary->empty()) {
      xml.Open(kSummarySection);
      xml.Fields(summary->front(), kRecordKeys);
      xml.Close(kSummarySection);
    }
    const QVPropertyVector* detail = FindSection(packet, kDetailSection);
    if (detail != nullptr) {
      xml.Open(kDetailSection);
      for (const QVProperty& record : *detail) {
        xml.Open("RECORD");
        xml.Fields(record, kRecordKeys);
        xml.Close("RECORD");
      }
      xml.Close(kDetailSection);
    }
  });
}

QVString PacketToXmlPackage(const QVIniPlus& packet, bool big5, bool utf8) {
  return PackageDocument(packet, FindSection(packet, kInfoSection), big5, utf8);
}

QVString PacketToXml(const QVIniPlus& packet, bool big5, bool utf8) {
  const QVPropertyVector* info = FindSection(packet, kInfoSection);
  if (info == nullptr) return QVString();
  // Looked at where it stands: the record is not made for it (see QVFlatMap::ReserveDeferred).
  std::string_view dattyp;
  if (!info->empty()) {
    info->front().ForEachView([&dattyp](std::string_view key, std::string_view value) {
      if (short_bytes::Same(key, kDataTypeField)) dattyp = value;
    });
  }
  if (dattyp == "0") return PacketToXmlSections(packet, big5);
  if (dattyp == "1") return PacketToXmlRecords(packet, big5);
  if (dattyp == "2") return PackageDocument(packet, info, big5, utf8);
  return QVString();
}
