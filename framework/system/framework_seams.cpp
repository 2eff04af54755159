/*
 * Hands the lower floors their store object and four callables, so that they can reach upward
 * without depending on the modules that implement them.
 */
#include "framework/system/framework_seams.h"

#include <string>

#include "framework/bindings/field_definition_file.h"
#include "framework/bindings/gdm_store_access.h"
#include "framework/bindings/t_qv_crypt.h"
#include "framework/common/common_helpers.h"
#include "framework/config/store_access.h"
#include "framework/log/framework_log.h"
#include "framework/system/t_sys_property.h"
#include "framework/text/error_log_seam.h"
#include "framework/text/message_text_seam.h"

void InstallFrameworkSeams() {
  SetModuleStoreAccess(&GdmStoreAccess());
  SetErrorLogWriter(&LogErrorLine);
  SetLogLineCipher(&EncipherLogLine);
  SetFieldDefinitionFileReader(&ReadWithModuleSysProperty);
  // The lambda takes the text alone and fixes LocalizeMessage's second argument at false.
  SetMessageTextReader([](const std::string& text) { return LocalizeMessage(text, false); });
}
