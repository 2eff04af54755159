// Fuzz target of the two request readers: the same bytes go through ParseRequestXml (which reads
// the usual form in one pass and leaves the rest to the tree reader) and through the tree reader
// over pugixml alone; both must accept with the same packet and encoding or refuse with the same
// error text. The lowest bit of the first byte chooses a simplified or a traditional Chinese
// system. Built by tools/run_fuzz.sh with clang's libFuzzer.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "packet_fuzz_support.h"
#include "framework/packets/request_tree_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  UseSystemChosenByInput(data, size);
  const QVString text(reinterpret_cast<const char*>(data), size);
  QVIniPlus packet;
  int encoding = -1;
  QVString error;
  const bool read = ParseRequestXml(text, packet, encoding, error);
  QVIniPlus reference;
  int referenceEncoding = -1;
  QVString referenceError;
  const bool referenceRead = ReadRequestTree(text, reference, referenceEncoding, referenceError);
  if (read != referenceRead || packet != reference || encoding != referenceEncoding ||
      error != referenceError) {
    std::fprintf(stderr, "the readers differ: %d/%d, encoding %d/%d, error \"%s\"/\"%s\"\n", read,
                 referenceRead, encoding, referenceEncoding, error.c_str(), referenceError.c_str());
    std::abort();
  }
  return 0;
}
