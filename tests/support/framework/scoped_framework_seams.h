// The framework's seams installed as a module's start installs them
// (framework/system/framework_seams.h), for tests that build a module's objects by hand (gdm
// loaded through GDM, g_QVCrypt, g_SysProperty); the seams installed before come back when it
// ends. Doubles of single seams are installed after it.
#pragma once

#include <utility>

#include "framework/bindings/field_definition_file.h"
#include "framework/config/store_access.h"
#include "framework/log/framework_log.h"
#include "framework/system/framework_seams.h"
#include "framework/text/error_log_seam.h"

namespace qvtest {

class ScopedFrameworkSeams {
 public:
  ScopedFrameworkSeams()
      : store_(SetModuleStoreAccess(nullptr)),
        writer_(SetErrorLogWriter(nullptr)),
        cipher_(SetLogLineCipher(nullptr)),
        reader_(SetFieldDefinitionFileReader(nullptr)) {
    InstallFrameworkSeams();
  }
  ~ScopedFrameworkSeams() {
    SetFieldDefinitionFileReader(reader_);
    SetLogLineCipher(cipher_);
    SetErrorLogWriter(std::move(writer_));
    SetModuleStoreAccess(store_);
  }
  ScopedFrameworkSeams(const ScopedFrameworkSeams&) = delete;
  ScopedFrameworkSeams& operator=(const ScopedFrameworkSeams&) = delete;

 private:
  StoreAccess* store_;
  ErrorLogWriter writer_;
  LogLineCipher cipher_;
  FieldDefinitionFileReader reader_;
};

}  // namespace qvtest
