// RequestDefParser: the module's single loader and cache of request flow definitions. Given the
// path of a request's flow definition file and the digest recorded for the request, XmlParser
// returns the definition: from the cache when the path was loaded before, otherwise by reading
// the encrypted file, checking the digest of its decrypted text, parsing it (FlowxmlParser) and
// caching the result. Failures are not cached.
//
// The cache is keyed by the path text exactly as given and is dropped as a whole by
// ReleaseInstance (at each login and at module unload); a definition is never rebuilt while it
// is cached.
//
// Ownership and threads: the instance is made once, on first use, under a lock, and handed out
// as a shared pointer, as are the definitions; a caller that still holds either after
// ReleaseInstance keeps a valid object, which is freed with its last holder. XmlParser may run on
// several threads at once: the cache's lock is held only for the look-up and the insertion, while
// the file is read, checked and parsed outside it. Two threads loading one uncached path at once
// both parse it; the first definition inserted is kept and both get that one.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "sdk/definitions/definition_file_reader.h"
#include "sdk/definitions/request_definition.h"

class RequestDefParser {
 public:
  // The process's instance, made (empty, on the process's definition file reader) when there is
  // none.
  static std::shared_ptr<RequestDefParser> Instance();
  // Forgets the process's instance; it and its cached definitions are released once no caller
  // holds them any more. The next Instance makes a new, empty one.
  static void ReleaseInstance();

  // reader must outlive the instance.
  explicit RequestDefParser(DefinitionFileReader& reader = ProcessDefinitionFileReader());
  ~RequestDefParser();
  RequestDefParser(const RequestDefParser&) = delete;
  RequestDefParser& operator=(const RequestDefParser&) = delete;

  // The definition of the file at path, or null with error set:
  //   "[XmlParser]" + path + " not Exists."     no file at path
  //   "[XmlParser]Read " + path + " failed."     the file cannot be read or decrypted
  //   "[XmlParser]Request not Exists."           digest is blank (no digest recorded)
  //   "SDKN010"                                  the digest of the decrypted text, in Base64,
  //                                              differs from digest (both trimmed of blanks)
  //   "[XmlParser]" + the FlowxmlParser error    the text is not a well-formed document
  // A cached definition is returned whatever digest is given. error is left alone on success.
  std::shared_ptr<RequestDefinition> XmlParser(const std::string& path, const std::string& digest,
                                               std::string& error);

  // The number of cached definitions.
  size_t CachedCount() const;

 private:
  DefinitionFileReader& reader_;
  std::map<std::string, std::shared_ptr<RequestDefinition>> m_mapRequestDef;
  mutable std::mutex m_csLock;
};
