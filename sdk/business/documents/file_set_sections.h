// Names shared by the attachment file-set operations: the caller's image input sections and the
// host sections they move to.
#pragma once

namespace documents {

inline constexpr char kImageDataInput[] = "IMGDTAINPUT";
inline constexpr char kImageControlInput[] = "IMGCTLINPUT";
inline constexpr char kImageData[] = "$IMGDTA$";
inline constexpr char kImageControl[] = "$IMGCTL$";

}  // namespace documents
