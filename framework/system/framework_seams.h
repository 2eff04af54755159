// The seams by which the framework's lower floors reach the module's objects above them, installed
// together where a module starts (sdk/module/module_startup.cpp does it first thing):
//
//   - the store access (config/store_access.h): GdmStoreAccess, the store binding GDM;
//   - the text checks' error lines (text/error_log_seam.h): LogErrorLine, the framework log;
//   - the log's cipher (log/framework_log.h): EncipherLogLine, g_QVCrypt's symmetric cipher;
//   - the QVCom binding's field-definition files (bindings/field_definition_file.h):
//     ReadWithModuleSysProperty, the system parameter tables g_SysProperty;
//   - the message texts of the lower floors (text/message_text_seam.h): LocalizeMessage, the
//     installed language layer.
//
// Each implementation reaches its object when it is called, so the seams may be installed before
// the objects exist and stay installed after they are deleted. Before installation the lower
// floors act as they do without a loaded store: reads of the store raise the message QVFR049,
// log and error lines are dropped, message ids are shown as they are, and field-definition files
// are read through the crypto binding.
//
// Threads: every seam is replaced atomically (an atomic pointer, or under the seam's own lock), so
// installing again while other threads run is safe; installing replaces whatever a test put in its
// place, so tests install their doubles after the module started.
#pragma once

// Installs the five implementations above.
void InstallFrameworkSeams();
