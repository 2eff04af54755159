#include "manager/tools/spreadsheet/xlsx_workbook.h"

#include <cstdio>

#include "manager/tools/zip/memory_zip.h"
#include "qvplatform/text_convert.h"

namespace manager {
namespace {

constexpr char kXmlHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr char kMainNamespace[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr char kRelNamespace[] =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

constexpr char kContentTypesHead[] =
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" "
    "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/xl/workbook.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
    "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
    "<Override PartName=\"/xl/styles.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
    "<Override PartName=\"/docProps/core.xml\" "
    "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>";

constexpr char kSheetRels[] =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing\" "
    "Target=\"../drawings/drawing1.xml\"/>"
    "</Relationships>";

// Pixels at 96 per inch in the drawing's English Metric Units.
constexpr uint64_t kEmuPerPixel = 9525;

constexpr char kPackageRels[] =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"xl/workbook.xml\"/>"
    "<Relationship Id=\"rId2\" "
    "Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/"
    "core-properties\" Target=\"docProps/core.xml\"/>"
    "</Relationships>";

constexpr char kWorkbookRels[] =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
    "Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId2\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
    "Target=\"styles.xml\"/>"
    "</Relationships>";

// The cell formats in the order of CellFormat: general, text ("@", built-in 49), amount (custom
// 164, right-aligned) and bold.
constexpr char kStyles[] =
    "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"#,##0.00\"/></numFmts>"
    "<fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font>"
    "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
    "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
    "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
    "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
    "</cellStyleXfs>"
    "<cellXfs count=\"4\">"
    "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
    "<xf numFmtId=\"49\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
    "applyNumberFormat=\"1\"/>"
    "<xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
    "applyNumberFormat=\"1\" applyAlignment=\"1\"><alignment horizontal=\"right\"/></xf>"
    "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/>"
    "</cellXfs>"
    "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>";

bool IsHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// UTF-8 text as XML character data. Control characters that XML cannot carry are written in the
// workbook's own escape "_xHHHH_", and an underscore that would read as such an escape is itself
// escaped.
std::string XmlText(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else if (c == '"') {
      out += "&quot;";
    } else if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
      char escape[8];
      std::snprintf(escape, sizeof escape, "_x%04X_", c);
      out += escape;
    } else if (c == '_' && i + 6 < utf8.size() && utf8[i + 1] == 'x' && IsHex(utf8[i + 2]) &&
               IsHex(utf8[i + 3]) && IsHex(utf8[i + 4]) && IsHex(utf8[i + 5]) &&
               utf8[i + 6] == '_') {
      out += "_x005F_";
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string Utf8(const std::string& text) {
  return platform::ConvertText(text, platform::kCodePageAcp, platform::kCodePageUtf8);
}

std::string Two(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

std::string ContentTypes(const PictureInfo* picture) {
  std::string types = kContentTypesHead;
  if (picture != nullptr) {
    types += "<Default Extension=\"" + picture->extension + "\" ContentType=\"" +
             picture->contentType +
             "\"/><Override PartName=\"/xl/drawings/drawing1.xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.drawing+xml\"/>";
  }
  return types + "</Types>";
}

// The picture anchored at the top left cell at its own size.
std::string Drawing(const PictureInfo& picture) {
  const std::string cx = std::to_string(picture.width * kEmuPerPixel);
  const std::string cy = std::to_string(picture.height * kEmuPerPixel);
  return std::string(kXmlHead) +
         "<xdr:wsDr "
         "xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
         "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" xmlns:r=\"" +
         kRelNamespace +
         "\"><xdr:oneCellAnchor><xdr:from><xdr:col>0</xdr:col><xdr:colOff>0</xdr:colOff>"
         "<xdr:row>0</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:ext cx=\"" +
         cx + "\" cy=\"" + cy +
         "\"/><xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"2\" name=\"Logo\"/><xdr:cNvPicPr>"
         "<a:picLocks noChangeAspect=\"1\"/></xdr:cNvPicPr></xdr:nvPicPr><xdr:blipFill>"
         "<a:blip r:embed=\"rId1\"/><a:stretch><a:fillRect/></a:stretch></xdr:blipFill>"
         "<xdr:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"" +
         cx + "\" cy=\"" + cy +
         "\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></xdr:spPr></xdr:pic>"
         "<xdr:clientData/></xdr:oneCellAnchor></xdr:wsDr>";
}

std::string DrawingRels(const PictureInfo& picture) {
  return std::string(kXmlHead) +
         "<Relationships "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" "
         "Target=\"../media/image1." +
         picture.extension + "\"/></Relationships>";
}

std::string CoreProperties(const std::string& title, const LocalStamp& stamp) {
  const std::string when = std::to_string(stamp.year) + "-" + Two(stamp.month) + "-" +
                           Two(stamp.day) + "T" + Two(stamp.hour) + ":" + Two(stamp.minute) + ":" +
                           Two(stamp.second) + "Z";
  return std::string(kXmlHead) +
         "<cp:coreProperties "
         "xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
         "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
         "xmlns:dcterms=\"http://purl.org/dc/terms/\" "
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
         "<dc:title>" +
         XmlText(Utf8(title)) +
         "</dc:title>"
         "<dcterms:created xsi:type=\"dcterms:W3CDTF\">" +
         when + "</dcterms:created></cp:coreProperties>";
}

}  // namespace

std::string ColumnName(uint32_t column) {
  std::string name;
  while (column > 0) {
    const uint32_t digit = (column - 1) % 26;
    name.insert(name.begin(), static_cast<char>('A' + digit));
    column = (column - 1) / 26;
  }
  return name;
}

std::string AmountNumber(const std::string& text) {
  std::string number;
  bool digits = false;
  bool point = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      digits = true;
      number += c;
    } else if (c == ',' && digits && !point) {
      continue;
    } else if (c == '.' && !point) {
      point = true;
      number += c;
    } else if ((c == '-' || c == '+') && i == 0) {
      if (c == '-') number += c;
    } else {
      return std::string();
    }
  }
  if (!digits) return std::string();
  // A bare point at either end is not part of a stored number.
  if (number.back() == '.') number.pop_back();
  const size_t dot = number.find('.');
  if (dot == 0 || (dot == 1 && number[0] == '-')) number.insert(dot, "0");
  return number;
}

void XlsxWorkbook::SetFormat(uint32_t row, uint32_t column, CellFormat format) {
  cells_[{row, column}].format = format;
}

void XlsxWorkbook::SetText(uint32_t row, uint32_t column, const std::string& text) {
  Cell& cell = cells_[{row, column}];
  cell.hasText = true;
  cell.text = text;
}

std::string XlsxWorkbook::SheetXml() const {
  std::string xml = std::string(kXmlHead) + "<worksheet xmlns=\"" + kMainNamespace +
                    "\" xmlns:r=\"" + kRelNamespace + "\"><sheetData>";
  uint32_t openRow = 0;
  for (const auto& [place, cell] : cells_) {
    const auto [row, column] = place;
    if (row != openRow) {
      if (openRow != 0) xml += "</row>";
      xml += "<row r=\"" + std::to_string(row) + "\">";
      openRow = row;
    }
    xml += "<c r=\"" + ColumnName(column) + std::to_string(row) + "\"";
    if (cell.format != CellFormat::kGeneral) {
      xml += " s=\"" + std::to_string(static_cast<uint32_t>(cell.format)) + "\"";
    }
    // An amount cell holding a number text becomes a number, as typing it would make it.
    const std::string number =
        cell.format == CellFormat::kAmount && cell.hasText ? AmountNumber(cell.text) : "";
    if (!number.empty()) {
      xml += "><v>" + number + "</v></c>";
    } else if (cell.hasText && !cell.text.empty()) {
      xml += " t=\"inlineStr\"><is><t xml:space=\"preserve\">" + XmlText(Utf8(cell.text)) +
             "</t></is></c>";
    } else {
      xml += "/>";
    }
  }
  if (openRow != 0) xml += "</row>";
  xml += "</sheetData>";
  if (!picture_.empty()) xml += "<drawing r:id=\"rId1\"/>";
  xml += "</worksheet>";
  return xml;
}

std::string XlsxWorkbook::Write(const LocalStamp& stamp) const {
  MemoryZipWriter zip(stamp);
  const std::string head = kXmlHead;
  const bool hasPicture = !picture_.empty();
  bool written =
      zip.Add("[Content_Types].xml", head + ContentTypes(hasPicture ? &pictureInfo_ : nullptr)) &&
      zip.Add("_rels/.rels", head + kPackageRels) &&
      zip.Add("docProps/core.xml", CoreProperties(title_, stamp)) &&
      zip.Add("xl/workbook.xml",
              head + "<workbook xmlns=\"" + kMainNamespace + "\" xmlns:r=\"" + kRelNamespace +
                  "\"><sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets>"
                  "</workbook>") &&
      zip.Add("xl/_rels/workbook.xml.rels", head + kWorkbookRels) &&
      zip.Add("xl/styles.xml",
              head + "<styleSheet xmlns=\"" + kMainNamespace + "\">" + kStyles + "</styleSheet>") &&
      zip.Add("xl/worksheets/sheet1.xml", SheetXml());
  if (hasPicture) {
    written = written && zip.Add("xl/worksheets/_rels/sheet1.xml.rels", head + kSheetRels) &&
              zip.Add("xl/drawings/drawing1.xml", Drawing(pictureInfo_)) &&
              zip.Add("xl/drawings/_rels/drawing1.xml.rels", DrawingRels(pictureInfo_)) &&
              zip.Add("xl/media/image1." + pictureInfo_.extension, picture_);
  }
  std::string bytes;
  if (!written || !zip.Finish(&bytes)) return std::string();
  return bytes;
}

}  // namespace manager
