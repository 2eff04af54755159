// Error-text translation: a coded message text of the module becomes text of the active language
// before it leaves through the C interface or goes into ERRMSG.
//
// Forms of a coded text (position 0 is the first byte; a code is 7 ASCII letters or digits):
//   code alone                 "SDK0025"                    message without arguments
//   code "  ;" arguments       "SDK0138  ;NAME"             arguments separated by " ;"
//   code ":" text              "SDK0025: ..."               already translated: unchanged
//   code " " text              "SDK0031 <Chinese text>"     already rendered in Chinese:
//                                                           RetranslateErrorText; a text that
//                                                           still holds "%1" and has values
//                                                           after " ;" gets them filled in
//   anything else              "Load QVSdkErrorCode.ini failed!"  plain text, looked up whole
//
// Sources, in this order: the message texts of the resource databases (LocalizeMessage,
// MessageText), then the error-code catalogue of the bank (error_catalogue.h). A code known to
// neither comes back unchanged. plain: the message alone; otherwise code, ": " and the message.
//
// Placeholders "%" + n (n decimal, counted from 1) are filled in one pass over the template: the
// whole run of digits names the argument ("%10" is the tenth, never "%1" and "0"), an argument's
// own text is never searched again, and a placeholder without an argument stays as it is. Under
// charset 950 the catalogue's Chinese (code page 936) template is first turned into traditional
// characters in code page 950.
//
// A TException on the way (no active charset, say) leaves the text unchanged. No state of its
// own; any thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/types/qv_string.h"

// The resource look-ups this unit makes. The default is the framework's: the language layer's
// charset, LocalizeMessage and MessageText; tests install a table-backed one.
class ErrorTextResources {
 public:
  virtual ~ErrorTextResources() = default;
  // 936, 950, 437 or another value; raises TException when none is set.
  virtual int CurrentCharset() = 0;
  // LocalizeMessage(text, plain).
  virtual std::string Localize(const std::string& text, bool plain) = 0;
  // MessageText(text, charset, withId): the client message of the text's code in that charset.
  virtual std::string MessageInCharset(const std::string& text, int charset, bool withId) = 0;
};

// Installs resources for the whole process (tests); null restores the default. Returns the one
// installed before.
std::shared_ptr<ErrorTextResources> SetErrorTextResources(
    std::shared_ptr<ErrorTextResources> resources);

// The entry the C interface uses: TranslateErrorText.
QVString TranslateErrorMessage(const QVString& text, bool plain);
QVString TranslateErrorText(const QVString& text, bool plain);
QVString LookupErrorText(const QVString& text, bool plain);
QVString LookupErrorTextInCharset(const QVString& text, int charset, bool plain);
QVString CatalogueText(const QVString& text, bool plain);
QVString CatalogueTextInCharset(const QVString& text, int charset, bool plain);
QVString RetranslateErrorText(const QVString& text);

// The template with every placeholder "%" + n whose n names an argument (1 to the number of
// arguments) replaced by that argument, in one pass.
std::string FillPlaceholders(const std::string& templateText,
                             const std::vector<std::string>& arguments);
