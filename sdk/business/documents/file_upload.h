// The segmented upload behind SDKQVBFLUPD: a local file read one window of 6 MiB at a time
// through the file-system seam, each window's Base64 text cut into pieces of 4,096 characters and
// sent as a chain of QVBFLUPD calls of at most 350 pieces. Each reply's QVBFLUPDY record is the
// base of the next call's record; the key the bank gives the file comes back in DCFILNAMY.
#pragma once

#include <cstdint>

#include "framework/config/qv_ini_plus.h"
#include "framework/types/qv_string.h"
#include "qvplatform/file_system.h"

namespace documents {

inline constexpr uint32_t kUploadWindowBytes = 6291456;  // a multiple of 3 and of 65,536
inline constexpr size_t kUploadPieceChars = 4096;
inline constexpr size_t kUploadMostPieces = 350;

// Sends the file at path; true when every call succeeded and the response holds DCFILNAMY with
// the file's key, false with the error text set otherwise. The request is emptied and refilled
// for every call; each reply replaces the response. Standard exceptions other than those of a
// host call pass to the caller.
bool UploadFileInSegments(QVIniPlus& request, QVIniPlus& response, QVString path, QVString& error,
                          platform::FileSystem& fs = platform::DefaultFileSystem());

}  // namespace documents
