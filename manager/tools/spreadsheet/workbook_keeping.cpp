/*
 * Splices a freshly written sheet into an existing package by editing its XML parts in memory.
 * KeepOtherSheets follows the relationships from the package root to the workbook part, and from
 * there to its first worksheet and its styles. AdaptSheet then rewrites the fresh sheet and asks
 * StyleMerge to translate its style numbers, which adds formats to the existing styles document on
 * the way. Once the list counts are refreshed, the changed parts go back into the Package and the
 * whole is zipped again. Failures found before that last step leave merged untouched.
 */
#include "manager/tools/spreadsheet/workbook_keeping.h"

#include <algorithm>
#include <map>
#include <pugixml.hpp>
#include <sstream>
#include <vector>

#include "manager/tools/zip/memory_zip.h"

namespace manager {
namespace {

// parse_ws_pcdata keeps texts made only of blanks, which parse_default drops, so a string of
// spaces survives being parsed and saved. parse_declaration keeps the XML declaration as a node
// that Saved can write back.
constexpr unsigned kParseOptions =
    pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata;
// Number formats below this id are built into the spreadsheet program.
constexpr uint32_t kFirstCustomFormat = 164;
constexpr char kContentTypes[] = "[Content_Types].xml";
constexpr char kFreshSheet[] = "xl/worksheets/sheet1.xml";
constexpr char kFreshSheetRelations[] = "xl/worksheets/_rels/sheet1.xml.rels";
constexpr char kFreshStrings[] = "xl/sharedStrings.xml";
constexpr char kFreshStyles[] = "xl/styles.xml";

bool EndsWith(const std::string& text, const std::string& end) {
  // The size test must come first, as the subtraction would wrap round for a text shorter than
  // end.
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string Saved(const pugi::xml_document& document) {
  std::ostringstream out;
  // Raw output adds no indentation that could mix with kept text. format_no_declaration only stops
  // pugixml adding a default declaration; one that was parsed is a node of the document and is
  // still written.
  document.save(out, "", pugi::format_raw | pugi::format_no_declaration);
  return out.str();
}

// The parts of a package by name, in their stored order.
class Package {
 public:
  bool Read(const std::string& bytes) { return ReadZipEntries(bytes, &entries_); }
  // The pointer leads into entries_, so it must not be held across a Drop, which may move the
  // entries.
  const std::string* Find(const std::string& name) const {
    for (const ZipEntry& entry : entries_) {
      if (entry.name == name) return &entry.content;
    }
    return nullptr;
  }
  bool Parse(const std::string& name, pugi::xml_document& document) const {
    const std::string* content = Find(name);
    // load_string works on its own copy, so the document stays valid when the entry is later
    // replaced or dropped.
    return content != nullptr && document.load_string(content->c_str(), kParseOptions);
  }
  // A name that is not in the package changes nothing. No entry is added, so a caller must know
  // that the part exists.
  void Replace(const std::string& name, const std::string& content) {
    for (ZipEntry& entry : entries_) {
      if (entry.name == name) entry.content = content;
    }
  }
  void Drop(const std::string& name) {
    std::erase_if(entries_, [&name](const ZipEntry& entry) { return entry.name == name; });
  }
  bool Write(const LocalStamp& stamp, std::string* bytes) const {
    MemoryZipWriter writer(stamp);
    for (const ZipEntry& entry : entries_) {
      if (!writer.Add(entry.name, entry.content)) return false;
    }
    return writer.Finish(bytes);
  }

 private:
  std::vector<ZipEntry> entries_;
};

// "xl/workbook.xml" -> "xl/_rels/workbook.xml.rels"; "" (the package) -> "_rels/.rels".
std::string RelationsOf(const std::string& part) {
  const size_t slash = part.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : part.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? part : part.substr(slash + 1);
  return folder + "_rels/" + name + ".rels";
}

// A relationship's target as a part name: relative to the source part's folder, or from the
// package's root when it begins with "/".
std::string TargetPart(const std::string& source, const std::string& target) {
  std::string joined;
  if (!target.empty() && target.front() == '/') {
    joined = target.substr(1);
  } else {
    const size_t slash = source.rfind('/');
    joined = (slash == std::string::npos ? "" : source.substr(0, slash + 1)) + target;
  }
  // Resolves "." and ".." piece by piece. From "xl/workbook.xml" the target
  // "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml", "../docProps/app.xml" gives
  // "docProps/app.xml" and "/xl/styles.xml" gives "xl/styles.xml". The result has no leading "/",
  // to match the entry names in the package.
  std::vector<std::string> pieces;
  std::istringstream in(joined);
  for (std::string piece; std::getline(in, piece, '/');) {
    if (piece == "..") {
      // A ".." at the root is ignored, so a name cannot climb out of the package.
      if (!pieces.empty()) pieces.pop_back();
    } else if (!piece.empty() && piece != ".") {
      pieces.push_back(piece);
    }
  }
  std::string name;
  for (const std::string& piece : pieces) name += (name.empty() ? "" : "/") + piece;
  return name;
}

// The first relationship whose type ends with kind (the transitional and the strict form of a
// type differ in their beginning only); where also matches on its id when not empty.
pugi::xml_node Relationship(const pugi::xml_document& relations, const std::string& kind,
                            const std::string& id = "") {
  // A missing "Relationships" element is a null node, which pugixml iterates as empty, so the
  // result is then a null node too.
  for (pugi::xml_node item : relations.child("Relationships").children("Relationship")) {
    if (!id.empty() && id != item.attribute("Id").value()) continue;
    if (EndsWith(item.attribute("Type").value(), kind)) return item;
  }
  return {};
}

// The relationship id of a workbook's sheet entry ("r:id", whatever the prefix).
std::string SheetRelationshipId(pugi::xml_node sheet) {
  for (pugi::xml_attribute attribute : sheet.attributes()) {
    const std::string name = attribute.name();
    if (EndsWith(name, ":id")) return attribute.value();
  }
  return {};
}

// Counts down from 0-based index: 2 passes two items and returns the third. An index past the end
// gives a null node, which callers test for.
pugi::xml_node Nth(pugi::xml_node list, const char* item, uint32_t index) {
  for (pugi::xml_node node : list.children(item)) {
    if (index-- == 0) return node;
  }
  return {};
}

// Counts the elements themselves and does not rely on the list's "count" attribute, because the
// result serves as the index of the next appended item.
uint32_t CountOf(pugi::xml_node list, const char* item) {
  uint32_t count = 0;
  for ([[maybe_unused]] pugi::xml_node node : list.children(item)) ++count;
  return count;
}

// Adds the fresh workbook's cell formats that the sheet uses to the existing styles part, with
// their number formats, fonts, fills and borders; format 0 (general) stays the workbook's own.
class StyleMerge {
 public:
  // Both nodes are handles into the caller's documents, which must outlive this object. Map
  // appends to the existing document at once, so after a failure halfway that document is partly
  // changed and must not be saved.
  StyleMerge(pugi::xml_node existing, pugi::xml_node fresh) : existing_(existing), fresh_(fresh) {}

  // Item appends to these lists without creating them, so all must be there before the first Map.
  // "numFmts" is not asked for, as NumberFormat creates it when needed.
  bool Usable() const {
    for (const char* list : {"fonts", "fills", "borders", "cellXfs"}) {
      if (!existing_.child(list)) return false;
    }
    return static_cast<bool>(fresh_.child("cellXfs"));
  }

  // The existing workbook's index of the fresh workbook's cell format; false when there is none.
  bool Map(uint32_t fresh, uint32_t* mapped) {
    if (fresh == 0) {
      *mapped = 0;
      return true;
    }
    // A format used by many cells is added once; later cells get the index remembered here.
    if (const auto known = formats_.find(fresh); known != formats_.end()) {
      *mapped = known->second;
      return true;
    }
    const pugi::xml_node source = Nth(fresh_.child("cellXfs"), "xf", fresh);
    if (!source) return false;
    pugi::xml_node list = existing_.child("cellXfs");
    // Taken before the append: with 5 formats present, numbered 0 to 4, the new one becomes 5.
    const uint32_t index = CountOf(list, "xf");
    pugi::xml_node xf = list.append_copy(source);
    if (pugi::xml_attribute number = xf.attribute("numFmtId")) {
      number.set_value(NumberFormat(number.as_uint()));
    }
    // The copied format still holds the fresh workbook's font, fill and border numbers. Each is
    // exchanged for the index of that item's copy in the existing list.
    for (const auto& [attribute, parts, part] :
         {std::tuple{"fontId", "fonts", "font"}, std::tuple{"fillId", "fills", "fill"},
          std::tuple{"borderId", "borders", "border"}}) {
      if (pugi::xml_attribute id = xf.attribute(attribute)) {
        id.set_value(Item(parts, part, id.as_uint()));
      }
    }
    // The copied xfId refers to the fresh workbook's list of named-style formats, which is not
    // merged, so the format is tied to entry 0 of the existing list.
    if (pugi::xml_attribute style = xf.attribute("xfId")) style.set_value(0);
    formats_[fresh] = index;
    *mapped = index;
    return true;
  }

  // Must run after the last Map, since the appends leave the "count" attributes behind the real
  // number of items.
  void UpdateCounts() {
    for (const auto& [list, item] : {std::pair{"numFmts", "numFmt"}, std::pair{"fonts", "font"},
                                     std::pair{"fills", "fill"}, std::pair{"borders", "border"},
                                     std::pair{"cellXfs", "xf"}}) {
      pugi::xml_node node = existing_.child(list);
      if (!node) continue;
      pugi::xml_attribute count = node.attribute("count");
      if (!count) count = node.append_attribute("count");
      count.set_value(CountOf(node, item));
    }
  }

 private:
  uint32_t NumberFormat(uint32_t fresh) {
    // Built-in ids mean the same in both workbooks and need no definition. Custom ids are chosen
    // by each workbook, so those are matched by their format code instead.
    if (fresh < kFirstCustomFormat) return fresh;
    std::string code;
    for (pugi::xml_node format : fresh_.child("numFmts").children("numFmt")) {
      if (format.attribute("numFmtId").as_uint() == fresh) code = format.attribute("formatCode").value();
    }
    pugi::xml_node formats = existing_.child("numFmts");
    // The schema wants "numFmts" as the first child of the style sheet, hence the prepend.
    if (!formats) formats = existing_.prepend_child("numFmts");
    // Starting at 163 makes the first custom format 164. With ids 164 and 170 present and no equal
    // code among them, the new format gets 171.
    uint32_t highest = kFirstCustomFormat - 1;
    for (pugi::xml_node format : formats.children("numFmt")) {
      if (code == format.attribute("formatCode").value()) return format.attribute("numFmtId").as_uint();
      highest = std::max(highest, format.attribute("numFmtId").as_uint());
    }
    pugi::xml_node added = formats.append_child("numFmt");
    added.append_attribute("numFmtId").set_value(highest + 1);
    added.append_attribute("formatCode").set_value(code.c_str());
    return highest + 1;
  }

  // The existing index of the fresh list's item; item 0 stays the workbook's own.
  uint32_t Item(const char* list, const char* item, uint32_t fresh) {
    if (fresh == 0) return 0;
    // The list name is part of the key because font 1 and fill 1 are different items with the same
    // number.
    const std::string key = std::string(list) + "/" + std::to_string(fresh);
    if (const auto known = items_.find(key); known != items_.end()) return known->second;
    const pugi::xml_node source = Nth(fresh_.child(list), item, fresh);
    pugi::xml_node target = existing_.child(list);
    if (!source) return 0;
    const uint32_t index = CountOf(target, item);
    target.append_copy(source);
    items_[key] = index;
    return index;
  }

  pugi::xml_node existing_;
  pugi::xml_node fresh_;
  std::map<uint32_t, uint32_t> formats_;
  std::map<std::string, uint32_t> items_;
};

// The fresh sheet made fit for the existing package: shared texts inline, formats mapped.
bool AdaptSheet(pugi::xml_document& sheet, const pugi::xml_document& strings, StyleMerge& styles) {
  std::vector<pugi::xml_node> shared;
  // A cell refers to a shared text by its position, from 0, so the items are collected in document
  // order. The nodes still belong to strings.
  for (pugi::xml_node item : strings.child("sst").children("si")) shared.push_back(item);
  pugi::xml_node worksheet = sheet.child("worksheet");
  if (!worksheet) return false;
  // The existing workbook decides which of its sheets are selected.
  for (pugi::xml_node view : worksheet.child("sheetViews").children("sheetView")) {
    view.remove_attribute("tabSelected");
  }
  const auto mapStyle = [&styles](pugi::xml_node node, const char* name) {
    pugi::xml_attribute style = node.attribute(name);
    uint32_t mapped = 0;
    // A node without the attribute has format 0, which stays 0 in the existing workbook, so there
    // is nothing to map.
    if (!style) return true;
    if (!styles.Map(style.as_uint(), &mapped)) return false;
    style.set_value(mapped);
    return true;
  };
  for (pugi::xml_node column : worksheet.child("cols").children("col")) {
    if (!mapStyle(column, "style")) return false;
  }
  for (pugi::xml_node row : worksheet.child("sheetData").children("row")) {
    if (!mapStyle(row, "s")) return false;
    for (pugi::xml_node cell : row.children("c")) {
      if (!mapStyle(cell, "s")) return false;
      pugi::xml_attribute type = cell.attribute("t");
      // Only type "s" holds an index into the shared texts; numbers and blank cells keep their
      // content.
      if (std::string(type.value()) != "s") continue;
      const size_t index = cell.child("v").text().as_uint();
      if (index >= shared.size()) return false;
      cell.remove_child("v");
      type.set_value("inlineStr");
      pugi::xml_node text = cell.append_child("is");
      // A cell of type "s" with value 2 thus becomes an "inlineStr" cell whose "is" element holds
      // the content of the third shared item. Copying all children keeps texts made of several
      // formatted runs whole.
      for (pugi::xml_node piece : shared[index].children()) text.append_copy(piece);
    }
  }
  return true;
}

// Drops the workbook's calculation chain, whose cells may be gone with the replaced sheet.
void DropCalculationChain(Package& package, const std::string& workbook,
                          pugi::xml_document& relations, pugi::xml_document& types) {
  pugi::xml_node chain = Relationship(relations, "/calcChain");
  if (!chain) return;
  // Read before the relationship is removed, as the node handle is of no use afterwards.
  const std::string part = TargetPart(workbook, chain.attribute("Target").value());
  chain.parent().remove_child(chain);
  package.Drop(part);
  for (pugi::xml_node item : types.child("Types").children("Override")) {
    // Part names in the content types begin with "/", those of the package entries do not. The
    // loop has to end after the removal because it stands on the removed node.
    if (std::string(item.attribute("PartName").value()) == "/" + part) {
      item.parent().remove_child(item);
      break;
    }
  }
  package.Replace(RelationsOf(workbook), Saved(relations));
  package.Replace(kContentTypes, Saved(types));
}

}  // namespace

bool KeepOtherSheets(const std::string& existing, const std::string& fresh, const LocalStamp& stamp,
                     std::string* merged) {
  Package package;
  Package made;
  if (!package.Read(existing) || !made.Read(fresh)) return false;
  // The relationships of the fresh sheet are not carried over, so ids in it that refer to them
  // would lead nowhere in the existing package.
  if (made.Find(kFreshSheetRelations) != nullptr) return false;

  pugi::xml_document root;
  if (!package.Parse(RelationsOf(""), root)) return false;
  const pugi::xml_node office = Relationship(root, "/officeDocument");
  if (!office) return false;
  const std::string workbook = TargetPart("", office.attribute("Target").value());
  pugi::xml_document book;
  pugi::xml_document relations;
  pugi::xml_document types;
  if (!package.Parse(workbook, book) || !package.Parse(RelationsOf(workbook), relations) ||
      !package.Parse(kContentTypes, types)) {
    return false;
  }
  std::string sheetPart;
  for (pugi::xml_node sheet : book.child("workbook").child("sheets").children("sheet")) {
    // A chart sheet has a relationship of another type and is passed over, so the first sheet in
    // the list is not necessarily the one replaced.
    const pugi::xml_node target = Relationship(relations, "/worksheet", SheetRelationshipId(sheet));
    if (!target) continue;
    sheetPart = TargetPart(workbook, target.attribute("Target").value());
    break;
  }
  const pugi::xml_node stylesRelation = Relationship(relations, "/styles");
  if (sheetPart.empty() || package.Find(sheetPart) == nullptr || !stylesRelation) return false;
  const std::string stylesPart = TargetPart(workbook, stylesRelation.attribute("Target").value());

  pugi::xml_document styles;
  pugi::xml_document freshStyles;
  pugi::xml_document sheet;
  pugi::xml_document strings;
  if (!package.Parse(stylesPart, styles) || !made.Parse(kFreshStyles, freshStyles) ||
      !made.Parse(kFreshSheet, sheet)) {
    return false;
  }
  // A sheet without texts has no shared-string part.
  if (made.Find(kFreshStrings) != nullptr && !made.Parse(kFreshStrings, strings)) return false;
  StyleMerge merge(styles.child("styleSheet"), freshStyles.child("styleSheet"));
  // AdaptSheet changes both the sheet and the styles, so counting and saving come after it. When
  // it fails, only these local documents are affected and the package is not written.
  if (!merge.Usable() || !AdaptSheet(sheet, strings, merge)) return false;
  merge.UpdateCounts();

  package.Replace(sheetPart, Saved(sheet));
  package.Replace(stylesPart, Saved(styles));
  package.Drop(RelationsOf(sheetPart));
  // Relations and content types are saved back only when there is a chain to drop; otherwise both
  // parts keep their stored bytes.
  DropCalculationChain(package, workbook, relations, types);
  return package.Write(stamp, merged);
}

}  // namespace manager
