// The crypto library's English texts that reach the operator, known by their fixed parts (their
// messages in the three languages: resource_language_layer_test.cpp).
#include "framework/common/library_texts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LibraryTextsTest, KnownTextsBecomeTheirMessagesWithTheVariablePartAsValue) {
  struct Case {
    const char* text;
    const char* message;  // empty: not a known text
  };
  const Case cases[] = {
      {"QVCrypt: the PIN is wrong", "QVFR042"},
      {"QVCrypt: no key is inserted (no key store in /home/u/key/)", "QVFR043  ;/home/u/key/"},
      {"QVCrypt: the key is not open: InitFSE with the PIN comes first", "QVFR044"},
      {"QVCrypt: the host's certificate chain is not trusted: certificate has expired",
       "QVFR045  ;certificate has expired"},
      {"QVCrypt: no bank root certificate is configured (setting roots): gone",
       "QVFR046  ;roots): gone"},
      {"QVCrypt: the stream is damaged or was written with another key", "QVFR047"},
      // A fixed text with more after it is another text; so is one cut short or unprefixed.
      {"QVCrypt: the PIN is wrong twice", ""},
      {"QVCrypt: no key is inserted (no key store in /home/u/key/", ""},
      {"the PIN is wrong", ""},
      {"QVCrypt: out of memory", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(LibraryMessageOf(c.text), c.message) << c.text;
}

}  // namespace
