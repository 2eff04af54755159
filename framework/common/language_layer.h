// The language layer as the Common helpers and the data checks use it: the charset of the active
// language of the resource databases, the translation of a text into that charset, and message
// texts by id. The default layer is the resource databases' own (resources/); tests install a
// double.
//
// Threads: installation is guarded; an installed layer is kept alive by the callers that use it
// and must itself be safe to call from several threads.
#pragma once

#include <memory>
#include <string>

#include "framework/resources/resource_databases.h"  // kCharsetSimplified, kCharsetTraditional

class LanguageLayer {
 public:
  LanguageLayer() = default;
  LanguageLayer(const LanguageLayer&) = delete;
  LanguageLayer& operator=(const LanguageLayer&) = delete;
  virtual ~LanguageLayer() = default;

  // 936 (simplified Chinese, GB), 950 (traditional Chinese, BIG5) or another value (437,
  // English). Raises TException "Get current charset failed." when none is set.
  virtual int CurrentCharset() = 0;
  // The text in the current charset: unchanged under 936, simplified characters turned into
  // traditional ones under 950, otherwise through the databases' string map (unchanged when the
  // map has no entry for it).
  virtual std::string TextInCurrentCharset(const std::string& text) = 0;
  // The client message whose 7-byte id begins the text, in the current charset; values after the
  // id, separated by " ;", fill its "%" placeholders; withId puts the id and ": " in front. A
  // message missing in the current charset is taken from charset 936.
  virtual std::string CurrentMessageText(const std::string& text, bool withId) = 0;
  // BIG5 double-byte characters turned into GB ones; unchanged when the tables are not loaded.
  virtual std::string Big5ToGbText(const std::string& text) = 0;
};

// Installs layer and returns the one it replaces; null puts back the resource databases' layer.
std::shared_ptr<LanguageLayer> InstallLanguageLayer(std::shared_ptr<LanguageLayer> layer);
// The installed layer (never null).
std::shared_ptr<LanguageLayer> InstalledLanguageLayer();
