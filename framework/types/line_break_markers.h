// The escaping of line breaks inside field values of the record, table and container texts,
// which keep one record per line: a CR LF pair is written as the CR marker "<+Rx7Ytsc/>", then
// every LF left as the LF marker "<+Nx7Ytsc/>"; a CR not followed by LF stays as it is.
#pragma once

#include <string>

// The value with CR LF and LF replaced by their markers.
std::string EscapeLineBreaks(const std::string& value);

// The value with every CR marker replaced by CR LF, then every LF marker by LF (left to right;
// inserted text is not searched again).
std::string RestoreLineBreaks(const std::string& value);
