#include "framework/packets/request_stream_reader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "framework/packets/packet_encoding.h"
#include "framework/packets/packet_names.h"
#include "framework/packets/sdk_xml_walker.h"
#include "framework/packets/section_field_names.h"
#include "framework/text/byte_scan.h"
#include "framework/text/short_bytes.h"
#include "framework/types/inline_list.h"
#include "framework/types/shared_chunks.h"

namespace {

// Byte classes as pugixml reads them: its white space, the bytes that may start a name and those
// that may stand further on in one (every byte of 0x80 and above is a name byte), and the bytes
// that end a plain run of text.
enum ByteClass : uint8_t {
  kSpace = 1,
  kNameStart = 2,
  kNameByte = 4,
  kTextStop = 8,
  kAsciiNameStart = 16,  // the part of kNameStart a declaration's attribute name may start with
};

constexpr std::array<uint8_t, 256> MakeClasses() {
  std::array<uint8_t, 256> classes{};
  for (const unsigned char c : {' ', '\t', '\n', '\r'}) classes[c] |= kSpace;
  for (int c = 0; c < 256; ++c) {
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':';
    if (letter) classes[c] |= kAsciiNameStart;
    if (letter || c >= 0x80) classes[c] |= kNameStart | kNameByte;
    if ((c >= '0' && c <= '9') || c == '-' || c == '.') classes[c] |= kNameByte;
  }
  for (const unsigned char c : {'<', '&', '\r', '\0'}) classes[c] |= kTextStop;
  return classes;
}

constexpr std::array<uint8_t, 256> kClasses = MakeClasses();

bool Is(char c, uint8_t byteClass) {
  return (kClasses[static_cast<unsigned char>(c)] & byteClass) != 0;
}

// The first byte from p on whose membership of byteClass is not inClass, four bytes a round
// (names and values are mostly longer). Every byte is tested before the scan passes it, so the
// text's terminating NUL still ends a scan that it ends byte by byte.
template <bool inClass>
const char* SkipClass(const char* p, uint8_t byteClass) {
  for (;; p += 4) {
    if (Is(p[0], byteClass) != inClass) return p;
    if (Is(p[1], byteClass) != inClass) return p + 1;
    if (Is(p[2], byteClass) != inClass) return p + 2;
    if (Is(p[3], byteClass) != inClass) return p + 3;
  }
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kCdataOpen = "<![CDATA[";
constexpr char32_t kLastCodePoint = 0x10FFFF;

// The UTF-8 bytes of a code point (1 to 4; surrogates are written as any other code point, as
// pugixml does).
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    const char bytes[] = {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
    out.append(bytes, 2);
  } else if (c < 0x10000) {
    const char bytes[] = {static_cast<char>(0xE0 | (c >> 12)),
                          static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                          static_cast<char>(0x80 | (c & 0x3F))};
    out.append(bytes, 3);
  } else {
    const char bytes[] = {
        static_cast<char>(0xF0 | (c >> 18)), static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
        static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
    out.append(bytes, 4);
  }
}

// The value of a hexadecimal digit, or -1.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  const char lower = static_cast<char>(c | ' ');
  if (lower >= 'a' && lower <= 'f') return lower - 'a' + 10;
  return -1;
}

class StreamReader {
 public:
  explicit StreamReader(const QVString& text)
      : p_(text.c_str()), end_(text.c_str() + text.size()) {}
  StreamReader(const StreamReader&) = delete;
  StreamReader& operator=(const StreamReader&) = delete;
  ~StreamReader() { GiveBackSectionFieldNames(std::move(knownNames_)); }

  // The whole text; false when it is left to the tree reader.
  bool Read() {
    if (!ReadDeclaration()) return false;
    SkipSpace();
    std::string_view name;
    bool empty = false;
    if (!ReadStartTag(name, empty) || name != packet_names::kRootElement || empty) return false;
    if (!ReadSections(name)) return false;
    SkipSpace();
    if (p_ != end_ || !RequestShapeFault(packet_).empty()) return false;
    if (namesSorted_) SaveNames();
    return true;
  }

  int Encoding() const { return encoding_; }
  // The packet in the system's code page. Values were converted as their records were made where
  // the conversion is direct; else the values to convert were noted then, and are converted
  // together here. Names to convert (rare) send the whole packet through ConvertPacketText.
  QVIniPlus TakePacket() && {
    if (namesToConvert_) {
      // Values converted already (see CloseRecord) are in the system's code page.
      return transcoder_.Ready() ? ConvertPacketNames(std::move(packet_), convert_)
                                 : ConvertPacketText(std::move(packet_), convert_);
    }
    if (toConvert_.empty()) return std::move(packet_);
    InlineList<std::string_view, kUsualValues> texts;
    for (const QVString* value : toConvert_) texts.push_back(*value);
    const ConvertedTexts converted = ConvertTexts(convert_, texts.data(), texts.size());
    // Assigned into the values' own buffers, which the request's text needed as much room as.
    for (size_t i = 0; i < toConvert_.size(); ++i) toConvert_[i]->assign(converted.Text(i));
    return std::move(packet_);
  }

 private:
  // A field of the section occurrence being read, kept in document order until its end tag: its
  // value lies in the text (value) or, decoded, in decoded_ (value null, at offset).
  struct PendingField {
    std::string_view name;
    const char* value;
    size_t size;
    size_t offset;
  };
  static constexpr size_t kInlineFields = 32;

  // The text is read up to its terminating NUL, which no class holds but kTextStop: every scan
  // stops there, and p_ == end_ tells the end of the text from a NUL byte inside it.
  void SkipSpace() {
    const char* p = p_;
    while (Is(*p, kSpace)) ++p;
    p_ = p;
  }
  bool Skip(std::string_view literal) {
    if (static_cast<size_t>(end_ - p_) < literal.size() ||
        std::memcmp(p_, literal.data(), literal.size()) != 0)
      return false;
    p_ += literal.size();
    return true;
  }
  void SkipName() { p_ = SkipClass<true>(p_, kNameByte); }
  // The first of "<", "&", CR and NUL from p on; the text's terminating NUL at the latest.
  const char* TextStop(const char* p) const {
    return byte_scan::FindAnyOf(p, end_, '<', '&', '\r', '\0');
  }

  bool ReadDeclaration() {
    Skip(kByteOrderMark);
    const char* declaration = p_;
    if (!Skip("<?xml")) return false;
    std::string_view declared;
    const char* encodingName = nullptr;
    if (!Is(*p_, kSpace)) {
      if (!Skip("?>")) return false;
    } else {
      for (;;) {
        SkipSpace();
        if (Skip("?>")) break;
        if (!Is(*p_, kAsciiNameStart)) return false;
        const char* name = p_;
        SkipName();
        const std::string_view attribute(name, p_ - name);
        std::string_view value;
        if (!ReadAttributeValue(true, value)) return false;
        if (!Is(*p_, kSpace) && *p_ != '?') return false;
        if (encodingName == nullptr && attribute == "encoding") {
          encodingName = name;
          declared = value;
        }
      }
    }
    // pugixml guesses Latin-1 from the first "en" after "<?xml " when it starts "encoding=..."
    // naming Latin-1; that guess must see the attribute read here, or nothing.
    const std::string_view text(declaration, p_ - declaration);
    const size_t en = text.find("en", 6);
    if (en != std::string_view::npos && declaration + en != encodingName) return false;
    if (!EncodingCode(declared, encoding_)) return false;
    convert_ = RequestTextConverter(encoding_);
    transcoder_ = RequestTranscoder(encoding_);
    return true;
  }

  // The code of the declared encoding (see PacketEncodingCode); the usual values, as the ERP
  // system writes them, without making the upper-cased, stripped copy.
  static bool EncodingCode(std::string_view declared, int& code) {
    if (declared == "UTF-8") {
      code = kPacketEncodingUtf8;
      return true;
    }
    if (declared == "GBK") {
      code = kPacketEncodingGbk;
      return true;
    }
    std::string normalized;
    return PacketEncodingCode(std::string(declared), code, normalized);
  }

  // After an attribute's name: blanks, "=", blanks, a quoted value. In the declaration the value
  // must read the same after pugixml's normalisation and hold no "?" (pugixml ends the
  // declaration at the first "?>").
  bool ReadAttributeValue(bool declaration, std::string_view& value) {
    SkipSpace();
    if (*p_ != '=') return false;
    ++p_;
    SkipSpace();
    const char quote = *p_;
    if (quote != '"' && quote != '\'') return false;
    const char* start = ++p_;
    for (; *p_ != quote; ++p_) {
      const char c = *p_;
      if (c == '\0' || c == '<') return false;
      if (declaration && (c == '&' || c == '?' || c == '\t' || c == '\r' || c == '\n'))
        return false;
    }
    value = std::string_view(start, p_ - start);
    ++p_;
    return true;
  }

  // At "<" and a name: the start tag, its attributes skipped; empty for "<name ... />".
  bool ReadStartTag(std::string_view& name, bool& empty) {
    if (*p_ != '<' || !Is(p_[1], kNameStart)) return false;
    const char* start = ++p_;
    SkipName();
    name = std::string_view(start, p_ - start);
    if (Is(*p_, kSpace)) {
      for (;;) {
        SkipSpace();
        if (!Is(*p_, kNameStart)) break;
        SkipName();
        std::string_view value;
        if (!ReadAttributeValue(false, value) || Is(*p_, kNameStart)) return false;
      }
    }
    empty = *p_ == '/';
    if (empty) ++p_;
    if (*p_ != '>') return false;
    ++p_;
    return true;
  }

  // At "</": the end tag of name.
  bool ReadEndTag(std::string_view name) {
    const char* p = p_ + 2;
    if (static_cast<size_t>(end_ - p) < name.size() ||
        !short_bytes::Same(std::string_view(p, name.size()), name))
      return false;
    p_ = p + name.size();
    if (Is(*p_, kNameByte)) return false;
    SkipSpace();
    if (*p_ != '>') return false;
    ++p_;
    return true;
  }

  // The root's content: section elements, up to and with the root's end tag.
  bool ReadSections(std::string_view root) {
    for (;;) {
      SkipSpace();
      if (*p_ != '<') return false;
      if (p_[1] == '/') return ReadEndTag(root);
      std::string_view section;
      bool empty = false;
      if (!ReadStartTag(section, empty)) return false;
      OpenSection(section);
      if (!empty && !ReadFields(section)) return false;
      CloseRecord();
    }
  }

  // A section occurrence's content: field elements, up to and with the section's end tag.
  bool ReadFields(std::string_view section) {
    for (;;) {
      SkipSpace();
      if (*p_ != '<') return false;
      if (p_[1] == '/') return ReadEndTag(section);
      if (ReadUsualField()) continue;
      std::string_view name;
      bool empty = false;
      if (!ReadExpectedTag(name) && !ReadStartTag(name, empty)) return false;
      PendingField& field = fields_.emplace_back(name, p_, size_t{0}, size_t{0});
      if (!empty && !ReadFieldText(name, field)) return false;
      fieldBytes_ += name.size() + field.size;
      valueBytes_ += field.size;
    }
  }

  // At "<": the usual field, all of it, in one go: "<" name ">" plain text "</" name ">", with the
  // name the last sorted record had at this place (see ReadExpectedTag) and a text that
  // ReadFieldText would keep where it is. False, nothing read, for any other; the field is then
  // read token by token.
  bool ReadUsualField() {
    const size_t index = fields_.size();
    if (!sameNames_ || index >= lastNames_.size()) return false;
    const std::string_view expected = lastNames_[index];
    const size_t size = expected.size();
    const char* start = p_ + 1;
    // Room for the name, ">", "</", the name and ">" at least.
    if (static_cast<size_t>(end_ - start) < 2 * size + 4 ||
        !short_bytes::Same(std::string_view(start, size), expected) || start[size] != '>')
      return false;
    const char* text = start + size + 1;
    const char* stop = TextStop(text);
    if (stop[0] != '<' || stop[1] != '/' || static_cast<size_t>(end_ - stop) < size + 3 ||
        !short_bytes::Same(std::string_view(stop + 2, size), expected) || stop[size + 2] != '>')
      return false;
    const bool blank = stop != text && Is(*text, kSpace) && IsBlankRun(text, stop);
    const size_t valueSize = blank ? 0 : static_cast<size_t>(stop - text);
    fields_.emplace_back(std::string_view(start, size), text, valueSize, size_t{0});
    fieldBytes_ += size + valueSize;
    valueBytes_ += valueSize;
    p_ = stop + size + 3;
    return true;
  }

  // At "<": the plain start tag of the field that the last sorted record had at this place, as
  // most records of a list repeat the names of the one before. False, nothing read, when the tag
  // is another one or not plain; the record's names are then compared in full when it closes.
  bool ReadExpectedTag(std::string_view& name) {
    const size_t index = fields_.size();
    if (!sameNames_ || index >= lastNames_.size()) {
      sameNames_ = false;
      return false;
    }
    const std::string_view expected = lastNames_[index];
    const char* start = p_ + 1;
    if (static_cast<size_t>(end_ - start) <= expected.size() ||
        !short_bytes::Same(std::string_view(start, expected.size()), expected) ||
        start[expected.size()] != '>') {
      sameNames_ = false;
      return false;
    }
    name = std::string_view(start, expected.size());
    p_ = start + expected.size() + 1;
    return true;
  }

  // After a field's start tag: its text and CDATA pieces up to and with its end tag. A single
  // run of plain text, the usual value, stays where it is in the text; any other is decoded.
  bool ReadFieldText(std::string_view name, PendingField& field) {
    const char* start = p_;
    const char* stop = TextStop(start);
    if (*stop == '<' && stop[1] == '/') {
      // A piece of white space alone is dropped.
      const bool blank = stop != start && Is(*start, kSpace) && IsBlankRun(start, stop);
      field.value = start;
      field.size = blank ? 0 : static_cast<size_t>(stop - start);
      p_ = stop;
      return ReadEndTag(name);
    }
    const size_t offset = decoded_.size();
    for (;;) {
      const char* mark = p_;
      SkipSpace();
      if (*p_ != '<') {
        p_ = mark;
        if (!AppendText(decoded_)) return false;
        continue;
      }
      if (p_[1] == '/') break;
      if (!Skip(kCdataOpen) || !AppendCdata(decoded_)) return false;
    }
    field.value = nullptr;
    field.offset = offset;
    field.size = decoded_.size() - offset;
    return ReadEndTag(name);
  }

  static bool IsBlankRun(const char* p, const char* end) {
    for (; p != end; ++p) {
      if (!Is(*p, kSpace)) return false;
    }
    return true;
  }

  // Each occurrence of a section element that holds fields gives one record.
  void OpenSection(std::string_view name) {
    sectionStart_ = name.data() - 1;  // its start tag's "<"
    sameNames_ = true;
    // Repeated sections (DETAIL after DETAIL) keep their record list without a look-up.
    if (records_ == nullptr || !short_bytes::Same(sectionName_, name)) {
      if (namesSorted_) SaveNames();
      sectionName_ = name;
      records_ = &packet_[QVString(name.data(), name.size())];
      if (NeedsConversion(convert_, name)) namesToConvert_ = true;
      LoadNames();
    }
  }

  // The field names the section's records had last, in this request or a request before (see
  // SectionFieldNames), as the names the next record is expected to have; the names of the
  // section before are kept where there are none.
  [[gnu::noinline]] void LoadNames() {
    const SectionFieldNames::Names* known = knownNames_->Find(sectionName_);
    if (known == nullptr) return;
    lastNames_.clear();
    order_.clear();
    for (size_t i = 0; i < known->Count(); ++i) {
      lastNames_.push_back(known->Name(i));
      order_.push_back(known->order[i]);
    }
    repeatedNames_ = known->repeated;
    if (convert_ != nullptr && known->anyHigh) namesToConvert_ = true;
  }
  // Keeps the names last sorted for the section being left (see LoadNames).
  [[gnu::noinline]] void SaveNames() {
    knownNames_->Save(sectionName_, lastNames_.data(), order_.data(), lastNames_.size(),
                      repeatedNames_);
    namesSorted_ = false;
  }

  // The record of the section occurrence just read; none when it held no field. The fields are
  // put into the record in name order at once; a field given again keeps its place in name order
  // and takes the later text.
  void CloseRecord() {
    const size_t count = fields_.size();
    if (count == 0) return;
    if (!(sameNames_ && count == lastNames_.size()) && !SameNamesAsLastRecord()) SortNames();
    // A section given a second time is mostly a list: room for as many records as the rest of
    // the text holds at this one's size, in place of regrowing (a regrowth moves every record).
    // Where the next element is the section again, the room is made before the first record.
    const size_t records = records_->size();
    if (records == 1 || (records == 0 && SectionFollows())) {
      const size_t recordBytes = static_cast<size_t>(p_ - sectionStart_);
      records_->reserve(records + 1 + static_cast<size_t>(end_ - p_) / recordBytes);
    }
    QVProperty& record = records_->emplace_back();
    if (convert_ == nullptr || transcoder_.Ready()) {
      PutDeferredFields(record);
    } else {
      PutFields(record);
    }
    fields_.clear();
    fieldBytes_ = 0;
    valueBytes_ = 0;
    decoded_.clear();
  }

  // Whether the next element starts with the name of the section being read (blanks before it
  // skipped; nothing is read).
  bool SectionFollows() const {
    const char* p = p_;
    while (Is(*p, kSpace)) ++p;
    const size_t size = sectionName_.size();
    return *p == '<' && static_cast<size_t>(end_ - p) > size + 1 &&
           short_bytes::Same(std::string_view(p + 1, size), sectionName_) &&
           !Is(p[size + 1], kNameByte);
  }

  // Calls visit(field) for the fields of the record in name order, each name once: a field given
  // again takes the later text.
  template <class Visit>
  void ForEachKeptField(Visit&& visit) const {
    const size_t count = fields_.size();
    const PendingField* fields = fields_.data();
    const uint32_t* order = order_.data();
    for (size_t k = 0; k < count; ++k) {
      const PendingField& field = fields[order[k]];
      if (repeatedNames_ && k + 1 < count &&
          short_bytes::Same(fields[order[k + 1]].name, field.name))
        continue;
      visit(field);
    }
  }
  std::string_view ValueOf(const PendingField& field) const {
    return std::string_view(field.value != nullptr ? field.value : decoded_.data() + field.offset,
                            field.size);
  }

  // The fields deferred (see QVFlatMap::ReserveDeferred), names and values copied into the
  // record's block, values converted on the way: the usual road, with no conversion or a direct
  // one.
  void PutDeferredFields(QVProperty& record) {
    // The bytes of all fields are counted as they are read; with a conversion the values take
    // the room of their longest conversion, which for all of them together is that of their
    // bytes together and one byte more for each (see DirectTranscoder::MaxSize).
    size_t room = fieldBytes_;
    if (convert_ != nullptr) {
      room = fieldBytes_ - valueBytes_ + transcoder_.MaxSize(valueBytes_) + fields_.size();
    }
    char* out = record.ReserveDeferred(fields_.size(), room, chunks_);
    ForEachKeptField([&](const PendingField& field) {
      char* key = out;
      out = short_bytes::Copy(out, field.name);
      const std::string_view value = ValueOf(field);
      char* start = out;
      out = NeedsConversion(convert_, value) ? transcoder_.Convert(value, out)
                                             : short_bytes::Copy(out, value);
      record.EmplaceDeferred(std::string_view(key, field.name.size()),
                             std::string_view(start, static_cast<size_t>(out - start)));
    });
  }

  // The fields as made strings; the values to convert are noted and converted together when the
  // packet is taken.
  [[gnu::noinline]] void PutFields(QVProperty& record) {
    record.reserve(fields_.size(), chunks_);
    ForEachKeptField([&](const PendingField& field) {
      const std::string_view value = ValueOf(field);
      // Key and value are made in their slot, not made and then moved there.
      QVString& made =
          record
              .emplace_back_ordered(std::piecewise_construct,
                                    std::forward_as_tuple(field.name.data(), field.name.size()),
                                    std::forward_as_tuple(value.data(), value.size()))
              .second;
      if (NeedsConversion(convert_, made)) toConvert_.push_back(&made);
    });
  }

  // Records of one section mostly name the same fields in the same order as the one before.
  bool SameNamesAsLastRecord() const {
    if (fields_.size() != lastNames_.size()) return false;
    for (size_t i = 0; i < fields_.size(); ++i) {
      if (!short_bytes::Same(fields_[i].name, lastNames_[i])) return false;
    }
    return true;
  }

  // Byte-wise order of unsigned bytes, a prefix first, as QVString orders; inline, for names of a
  // few bytes.
  static bool NameBelow(std::string_view a, std::string_view b) {
    const size_t size = std::min(a.size(), b.size());
    for (size_t i = 0; i < size; ++i) {
      if (a[i] != b[i]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]);
    }
    return a.size() < b.size();
  }

  // order_: the positions of fields_ in name order, equal names in document order.
  void SortNames() {
    lastNames_.clear();
    order_.clear();
    for (size_t i = 0; i < fields_.size(); ++i) {
      lastNames_.push_back(fields_[i].name);
      if (NeedsConversion(convert_, fields_[i].name)) namesToConvert_ = true;
      order_.push_back(static_cast<uint32_t>(i));
    }
    const std::string_view* names = lastNames_.data();
    uint32_t* order = order_.data();
    const size_t count = order_.size();
    const auto below = [names](uint32_t a, uint32_t b) { return NameBelow(names[a], names[b]); };
    if (count <= kInlineFields) {
      // An insertion sort: stable, and with no buffer to allocate for a record's few fields.
      for (size_t i = 1; i < count; ++i) {
        const uint32_t item = order[i];
        size_t j = i;
        for (; j > 0 && below(item, order[j - 1]); --j) order[j] = order[j - 1];
        order[j] = item;
      }
    } else {
      std::stable_sort(order, order + count, below);
    }
    repeatedNames_ = false;
    for (size_t k = 1; k < count; ++k) {
      if (short_bytes::Same(names[order[k - 1]], names[order[k]])) repeatedNames_ = true;
    }
    namesSorted_ = true;
  }

  // Text up to the next "<": CR LF and lone CR become LF, entities and character references are
  // decoded.
  [[gnu::noinline]] bool AppendText(std::string& out) {
    const char* run = p_;
    for (;;) {
      p_ = TextStop(p_);
      out.append(run, p_ - run);
      if (*p_ == '<') return true;
      if (*p_ == '\r') {
        out += '\n';
        if (*++p_ == '\n') ++p_;
      } else if (*p_ != '&' || !AppendReference(out)) {
        return false;
      }
      run = p_;
    }
  }

  // At "&": the character the reference stands for, or, as pugixml does, the bytes read until
  // the first that does not fit kept as they are, the reading going on from that byte.
  bool AppendReference(std::string& out) {
    const char* amp = p_;
    const char* s = p_ + 1;
    const auto keep = [&] {
      out.append(amp, s - amp);
      p_ = s;
      return true;
    };
    const auto put = [&](char c) {
      out += c;
      p_ = s + 1;
      return true;
    };
    const auto follows = [&s](std::string_view rest) {
      for (const char c : rest) {
        if (*++s != c) return false;
      }
      return true;
    };
    switch (*s) {
      case '#':
        return AppendCharacterReference(out, amp);
      case 'a':
        if (*++s == 'm') return follows("p;") ? put('&') : keep();
        if (*s == 'p') return follows("os;") ? put('\'') : keep();
        return keep();
      case 'g':
        return follows("t;") ? put('>') : keep();
      case 'l':
        return follows("t;") ? put('<') : keep();
      case 'q':
        return follows("uot;") ? put('"') : keep();
      default:
        return keep();
    }
  }

  // At "&#": "&#x" hexadecimal or "&#" decimal digits and ";"; a reference without digits or
  // broken by another byte is kept as it stands up to that byte.
  bool AppendCharacterReference(std::string& out, const char* amp) {
    const bool hex = amp[2] == 'x';
    const char* s = amp + (hex ? 3 : 2);
    const auto keep = [&] {
      out.append(amp, s - amp);
      p_ = s;
      return true;
    };
    if (*s == ';') return keep();
    char32_t code = 0;
    for (; *s != ';'; ++s) {
      const int digit = hex ? HexDigit(*s) : (*s >= '0' && *s <= '9' ? *s - '0' : -1);
      if (digit < 0) return keep();
      code = code * (hex ? 16 : 10) + static_cast<char32_t>(digit);
      // Beyond the last code point pugixml's sum wraps: such a text is left to it.
      if (code > kLastCodePoint) return false;
    }
    // U+0000 would end the value where pugixml hands it on as a C string.
    if (code == 0) return false;
    AppendUtf8(out, code);
    p_ = s + 1;
    return true;
  }

  // After "<![CDATA[": the section's bytes up to "]]>", CR LF and lone CR made LF.
  [[gnu::noinline]] bool AppendCdata(std::string& out) {
    const char* run = p_;
    for (;;) {
      const char c = *p_;
      if (c == ']' && p_[1] == ']' && p_[2] == '>') {
        out.append(run, p_ - run);
        p_ += 3;
        return true;
      }
      if (c == '\r') {
        out.append(run, p_ - run);
        out += '\n';
        if (*++p_ == '\n') ++p_;
        run = p_;
        continue;
      }
      if (c == '\0') return false;
      ++p_;
    }
  }

  const char* p_;
  const char* end_;
  int encoding_ = 0;
  PacketTextConverter convert_ = nullptr;  // RequestTextConverter of the encoding
  platform::DirectTranscoder transcoder_;  // its direct form for values, where there is one
  // The values to convert, in the packet: entries of a record never move (see QVFlatMap).
  static constexpr size_t kUsualValues = 64;
  InlineList<QVString*, kUsualValues> toConvert_;
  bool namesToConvert_ = false;  // whether a section or field name is to be converted
  SharedChunks chunks_;          // the records' blocks
  QVIniPlus packet_;
  // Where the reading writes, inside packet_ (see SdkXmlWalker).
  std::string_view sectionName_;
  QVPropertyVector* records_ = nullptr;
  InlineList<PendingField, kInlineFields> fields_;
  size_t fieldBytes_ = 0;  // the bytes of the names and values in fields_
  size_t valueBytes_ = 0;  // the bytes of the values alone
  std::string decoded_;    // the decoded values of the section occurrence being read
  // The field names of the last record whose names were sorted, and their order.
  InlineList<std::string_view, kInlineFields> lastNames_;
  InlineList<uint32_t, kInlineFields> order_;
  bool sameNames_ = false;              // whether every field so far had its expected name
  bool repeatedNames_ = false;          // whether lastNames_ names a field twice
  bool namesSorted_ = false;            // whether lastNames_ changed in the section being read
  std::unique_ptr<SectionFieldNames> knownNames_ = TakeSectionFieldNames();
  const char* sectionStart_ = nullptr;  // where the section occurrence being read starts
};

}  // namespace

bool ReadUsualRequest(const QVString& text, QVIniPlus& packet, int& encoding) {
  StreamReader reader(text);
  if (!reader.Read()) return false;
  encoding = reader.Encoding();
  packet = std::move(reader).TakePacket();
  return true;
}
