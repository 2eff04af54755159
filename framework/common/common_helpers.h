// Free helpers of the Common unit over the language layer (language_layer.h): message ids and
// texts in the active language, the error box that shows them, and two tests of names (the bank's
// own name in a text, the province-level cities and regions).
//
// The fixed names are code page 936 texts; when the current charset is 950 each is first put
// into that charset, so that it is compared in the encoding of the texts being tested. No state;
// exceptions of the language layer (no charset set) pass to the caller.
#pragma once

#include <string>

// Whether the text is a message id (with values after it): exactly 7 bytes, or more than 7 whose
// eighth byte is a blank.
bool IsMessageIdText(const std::string& text);

// A message id (IsMessageIdText) becomes its message text in the active language: with flag false
// the id and ": " come in front, with flag true the message alone. A known text of the crypto
// library becomes its message likewise (library_texts.h). Any other text is put into the current
// charset.
std::string LocalizeMessage(const std::string& text, bool flag);

// Shows LocalizeMessage(text, false) in an OK box with the error icon and the caption unchanged.
// A text beginning "NC" is first turned from BIG5 into GB when the current charset is 950.
void ShowErrorMessage(const std::string& text, const std::string& caption);

// Whether the text contains "帆行", "远帆行" or "远帆银行" (ContainsText: never from the middle
// of a double-byte character).
bool ContainsOwnBankName(const std::string& text);

// Whether the name equals, whole and byte for byte, one of "北京市", "上海市", "重庆市", "天津市",
// "香港特别行政区", "澳门特别行政区".
bool IsMunicipality(const std::string& name);

// The text in the current charset (the language layer's TextInCurrentCharset).
std::string TextToCurrentCharset(const std::string& text);
