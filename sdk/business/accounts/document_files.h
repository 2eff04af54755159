// The write of a document file that the host returned (a name and Base64 content) into the
// receipt folder, shared by the receipt, statement and print-instance functions, and the
// numbering of a document delivered in several parts.
//
// A name from the host is used only when it stays inside the receipt folder: a name holding "/"
// or "\", a ".." component, or a drive prefix is refused before anything is written. Every file
// goes through the document file system (the platform's default; tests install one that fails),
// replacing a file of the same name.
//
// Threads: the installed file system is process-wide and read under no lock; tests install it
// before the calls they make.
#pragma once

#include <string>

#include "framework/types/qv_string.h"
#include "qvplatform/file_system.h"

namespace acc_mgr {

// The file system of the document writes; the platform's default unless a test installed one.
platform::FileSystem& DocumentFileSystem();
// Installs a file system (null restores the default) and returns the one installed before (null
// for the default). It must outlive its installation.
platform::FileSystem* SetDocumentFileSystem(platform::FileSystem* fileSystem);

// Whether a host-given file name stays inside the folder it is appended to.
bool IsSafeDocumentName(const std::string& name);

// The receipt folder (ends with its separator) followed by the name.
std::string ReceiptPath(const std::string& name);

// Writes the Base64-decoded content under the name in the receipt folder. False when the file
// could not be written, with error "打开文件 <path> 失败,请检查是否在其他地方打开" (followed by
// ".错误码: " and the system's error number when withErrorCode is true), or when the name would
// leave the folder, with error naming the refused name.
bool WriteDocumentFile(const std::string& name, const std::string& base64Content, QVString& error,
                       bool withErrorCode = false);

// The name with "_" and the part number put before its last "." (at the end when it has none):
// "a.b.pdf", 0 -> "a.b_0.pdf".
std::string NumberedPartName(const std::string& name, int part);

}  // namespace acc_mgr
