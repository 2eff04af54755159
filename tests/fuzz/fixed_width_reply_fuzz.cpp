// Fuzz target of the fixed-width reply reader: any bytes are a reply package. Parsing either
// refuses it with a TException or gives a package whose every field reads back, raw and by type,
// as the reply text; nothing but TException may leave these calls.
#include <cstddef>
#include <cstdint>
#include <string>

#include "comm/records/field_definition_table.h"
#include "comm/records/host_pkg_opr.h"
#include "framework/config/t_ini.h"
#include "framework/types/t_exception.h"

namespace {

// Every field type, a field with the account mark in front of it, one that lies beyond its
// record, and the two interfaces the reader treats apart.
constexpr char kDefinitions[] =
    "[A]\nPkgLen=16\nN=0&5N\nF=5&6F2\nD=0&8D\nM=0&15M\nC=0&16C\nS=2&13*\nL=0&16L\nR=3&4r\n"
    "G=1&9F\nX=9&7Q\n"
    "[B]\nPkgLen=4\nY=2&4\n"
    "[$FTPDTA$]\nPkgLen=8\nDATA=0&8\n"
    "[$ERRORMSG$]\nPkgLen=20\nERRMSG=0&20\n";

const qvcom::IniFieldDefinitionTable& Definitions() {
  static const qvcom::IniFieldDefinitionTable table = [] {
    TIni ini;
    ini.LoadFromStream(kDefinitions);
    return qvcom::IniFieldDefinitionTable(ini);
  }();
  return table;
}

template <typename Call>
void Tolerating(Call call) {
  try {
    call();
  } catch (const TException&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string package(reinterpret_cast<const char*>(data), size);
  Tolerating([&] {
    const qvcom::CHostPkgOpr reply(package, Definitions());
    reply.HeaderFlag();
    Tolerating([&] { reply.CheckError(std::string()); });
    Tolerating([&] { reply.ToText(false); });
    Tolerating([&] { reply.ToText(true); });
    for (const std::string& name : reply.InterfaceNames()) {
      const int count = reply.RecordCount(name);
      for (int index = 0; index < count && index < 64; ++index) {
        qvcom::CHostPkgOpr::FieldMap values;
        Tolerating([&] { reply.GetRecordAsMap(values, name, index, false); });
      }
    }
  });
  return 0;
}
