/* What the tests written in C share: checks that count their failures (each one reported on
 * standard error with its place) and Fatal, which ends the program with status 2 when the set-up
 * itself fails (the temporary installation is installation/test_installation_c.h). For single-file
 * test programs: every definition is static. */
#ifndef QV_TESTS_SUPPORT_C_C_TEST_CHECKS_H_
#define QV_TESTS_SUPPORT_C_C_TEST_CHECKS_H_

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

static int g_failures = 0;

#define CHECK(condition)                                                            \
  do {                                                                              \
    if (!(condition)) {                                                             \
      fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      ++g_failures;                                                                 \
    }                                                                               \
  } while (0)

/* The text holds the expected text. */
#define CHECK_TEXT(text, expected)                                                \
  do {                                                                            \
    const char* actual_ = (text);                                                 \
    if (actual_ == NULL || strstr(actual_, (expected)) == NULL) {                 \
      fprintf(stderr, "%s:%d: \"%s\" does not hold \"%s\"\n", __FILE__, __LINE__, \
              actual_ != NULL ? actual_ : "(null)", (expected));                  \
      ++g_failures;                                                               \
    }                                                                             \
  } while (0)

/* The text is the expected text. */
#define CHECK_SAME_TEXT(text, expected)                                    \
  do {                                                                     \
    const char* actual_ = (text);                                          \
    if (actual_ == NULL || strcmp(actual_, (expected)) != 0) {             \
      fprintf(stderr, "%s:%d: \"%s\" is not \"%s\"\n", __FILE__, __LINE__, \
              actual_ != NULL ? actual_ : "(null)", (expected));           \
      ++g_failures;                                                        \
    }                                                                      \
  } while (0)

static void Fatal(const char* what) {
  fprintf(stderr, "set-up failed: %s (%s)\n", what, strerror(errno));
  exit(2);
}

#endif /* QV_TESTS_SUPPORT_C_C_TEST_CHECKS_H_ */
