/* libQVCom.so as a C caller sees it: this program, written in C, copies the built library into a
 * temporary installation, loads it by its path and calls its entries through QvProcByOrdinal
 * only: the table of the 30 exports, the buffers of ordinals 5 and 28, the per-thread state and
 * InitThreadGlobalData, the texts of a thread without a channel, and the out pointers, which
 * always receive a fresh buffer. With the argument "threads" it runs the per-thread checks from
 * many threads at once (labelled concurrency).
 *
 * The built library's path comes as a compile definition (tests/comm/CMakeLists.txt). Exit status
 * 0 when every check held; each failed check is reported on standard error. Chinese texts are
 * code page 936 bytes, written as escapes. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <pthread.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "c/c_test_checks.h"
#include "installation/test_installation_c.h"
#include "qvcom/qvcom_ordinals.h"

/* "QVCM110 通讯信道尚未建立!" and its siblings. */
#define NO_CHANNEL "\xCD\xA8\xD1\xB6\xD0\xC5\xB5\xC0\xC9\xD0\xCE\xB4\xBD\xA8\xC1\xA2!"
/* "编码转换模块取加密函数地址时失败" */
#define CONVERTER_BINDING_FAILED                                                             \
  "\xB1\xE0\xC2\xEB\xD7\xAA\xBB\xBB\xC4\xA3\xBF\xE9\xC8\xA1\xBC\xD3\xC3\xDC\xBA\xAF\xCA\xFD" \
  "\xB5\xD8\xD6\xB7\xCA\xB1\xCA\xA7\xB0\xDC"
/* "QVCM135 文件不存在." */
#define FILE_NOT_ON_SERVER "QVCM135 \xCE\xC4\xBC\xFE\xB2\xBB\xB4\xE6\xD4\xDA."
/* "QVCM197 未指定文件名." in code page 936. */
#define NO_FILE_NAMES "QVCM197 \xCE\xB4\xD6\xB8\xB6\xA8\xCE\xC4\xBC\xFE\xC3\xFB."

/* ---- The temporary installation ------------------------------------------------------------ */

static void BuildInstallation(char* modulePath, size_t size) {
  const char* const kFiles[] = {QV_QVCOM_MODULE, "Bin/libQVCom.so", NULL};
  const char* install = QvTestCreateInstallation("qvcom_c", NULL, kFiles);
  if ((size_t)snprintf(modulePath, size, "%sBin/libQVCom.so", install) >= size) {
    Fatal("path too long");
  }
}

static void RemoveInstallation(void) { QvTestRemoveInstallation(); }

/* ---- The module's entries ------------------------------------------------------------------ */

static QvComProcByOrdinalFn g_proc;
static uint32_t g_loadingThread;

#define ENTRY(type, ordinal) ((type)g_proc(ordinal))

/* An error buffer filled with a mark, so that a check sees what the entry wrote. */
typedef struct {
  char text[kQvComErrorTextSize];
} ErrorText;

static void Mark(ErrorText* error) {
  memset(error->text, '#', sizeof error->text);
  error->text[sizeof error->text - 1] = '\0';
}

static void CheckExportTable(void) {
  static const unsigned kExported[] = {1,  2,  5,  7,  8,  9,  10, 11, 13, 14, 15, 16, 17, 18, 19,
                                       20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34};
  static const unsigned kAbsent[] = {0, 3, 4, 6, 12, 35, 100};
  CHECK(sizeof kExported / sizeof kExported[0] == 30);
  for (size_t i = 0; i < sizeof kExported / sizeof kExported[0]; ++i) {
    if (g_proc(kExported[i]) == NULL) {
      fprintf(stderr, "ordinal %u has no entry\n", kExported[i]);
      ++g_failures;
    }
  }
  for (size_t i = 0; i < sizeof kAbsent / sizeof kAbsent[0]; ++i) CHECK(g_proc(kAbsent[i]) == NULL);
}

static void CheckBuffersAndSpeed(void) {
  QvComFreeBufferFn freeBuffer = ENTRY(QvComFreeBufferFn, kQvComOrdFreeComBuffer);
  QvComFreeBufferArrayFn freeArray = ENTRY(QvComFreeBufferArrayFn, kQvComOrdFreeComBufferArray);
  CHECK(freeBuffer(NULL) == 0);
  CHECK(freeArray(NULL, 3) == 0);
  CHECK(ENTRY(QvComGetSpeedFn, kQvComOrdGetSpeed)() == 0);

  /* An out pointer that points somewhere receives a fresh buffer all the same; the place it
   * pointed to is neither written nor freed. */
  char mine[4] = "abc";
  char* reply = mine;
  /* Nothing listens on port 1 of the loopback: the request fails with the transport's text. */
  CHECK(ENTRY(QvComRequestUrlFn, kQvComOrdRequestUrl)("http://127.0.0.1:1/", "NONEPROXY", &reply) ==
        kQvComHttpFailed);
  CHECK(reply != mine);
  CHECK(strcmp(mine, "abc") == 0);
  CHECK(reply != NULL && reply[0] != '\0');
  CHECK(freeBuffer(reply) == 0);

  /* HttpCom names the failure and the road: plain HTTP on a port other than 443. */
  char error[256] = "";
  uint32_t replyLength = 0;
  reply = NULL;
  CHECK(ENTRY(QvComHttpComFn, kQvComOrdHttpCom)(1, "NONEPROXY", "127.0.0.1:1", "x", NULL, 0, &reply,
                                                &replyLength, error) == 0);
  CHECK(strncmp(error, "QVCM159 ", 8) == 0 && strstr(error, ":notHttps::") != NULL);

  /* Arguments that are refused leave the reply alone. */
  reply = mine;
  uint32_t length = 7;
  CHECK(ENTRY(QvComHttpRequestFn, kQvComOrdHttpRequest)(0, 7, NULL, "host", NULL, NULL, NULL, 0,
                                                        &reply,
                                                        &length) == kQvComHttpInvalidArguments);
  CHECK(reply == mine && length == 7);

  /* An array of buffers with null elements, given back with its count. */
  char* text = NULL;
  ENTRY(QvComDataToPropertyFn, kQvComOrdDataToProperty)("data", 4, "NTQACINF", &text);
  CHECK(text == NULL);
  char** array = (char**)calloc(3, sizeof(char*));
  array[0] = (char*)malloc(4);
  array[2] = (char*)malloc(4);
  CHECK(freeArray(array, 3) == 0);
  CHECK(freeArray((char**)calloc(1, sizeof(char*)), 0) == 0);
}

/* The checks of a thread that has neither run InitCom nor copied a state. */
static void CheckThreadWithoutChannel(void) {
  ErrorText error;
  Mark(&error);
  char* text = NULL;
  CHECK(ENTRY(QvComGetSvrPropertiesFn, kQvComOrdGetSvrProperties)("NAME", &text, error.text) == 0);
  CHECK_SAME_TEXT(error.text, "QVCM110 " NO_CHANNEL);
  CHECK(text == NULL);
  int64_t serverTime = 42;
  CHECK(ENTRY(QvComGetSvrDateTimeFn, kQvComOrdGetSvrDateTime)(&serverTime) == 0);
  CHECK(serverTime == 42);

  /* A null error buffer: the text goes to the thread's own buffer. */
  CHECK(ENTRY(QvComCommStringFn, kQvComOrdCommString)(2002, "NTQACINF", "x", &text, NULL, NULL) ==
        0);
  Mark(&error);
  uint32_t length = 99;
  CHECK(ENTRY(QvComGetSvrFileFn, kQvComOrdGetSvrFile)("flddef.ini", &text, &length, 0,
                                                      error.text) == 0);
  CHECK_SAME_TEXT(error.text, "QVCM112 " NO_CHANNEL);
  CHECK(length == 99);

  /* ReadSvrFiles: nothing to read fails with a text; a name the server does not offer fails. */
  char** contents = NULL;
  Mark(&error);
  CHECK(ENTRY(QvComReadSvrFilesFn, kQvComOrdReadSvrFiles)("", &contents, error.text) == 0);
  CHECK_SAME_TEXT(error.text, NO_FILE_NAMES);
  CHECK(ENTRY(QvComReadSvrFilesFn, kQvComOrdReadSvrFiles)("a.txt ;b.txt", &contents, error.text) ==
        0);
  CHECK_SAME_TEXT(error.text, FILE_NOT_ON_SERVER);
  CHECK(contents == NULL);

  /* UninitCom twice changes nothing the second time. */
  ENTRY(QvComUninitComFn, kQvComOrdUninitCom)();
  ENTRY(QvComUninitComFn, kQvComOrdUninitCom)();
}

static void* ThreadWithoutChannel(void* unused) {
  (void)unused;
  CheckThreadWithoutChannel();
  return NULL;
}

/* A session thread: copies the loading thread's state, then finds no channel there either. */
static void* SessionThread(void* unused) {
  (void)unused;
  ErrorText error;
  Mark(&error);
  QvComInitThreadGlobalDataFn share =
      ENTRY(QvComInitThreadGlobalDataFn, kQvComOrdInitThreadGlobalData);
  CHECK(share(g_loadingThread, error.text) == 1);
  CHECK(error.text[0] == '#');
  CheckThreadWithoutChannel();
  return NULL;
}

static void CheckInitThreadGlobalData(void) {
  ErrorText error;
  Mark(&error);
  QvComInitThreadGlobalDataFn share =
      ENTRY(QvComInitThreadGlobalDataFn, kQvComOrdInitThreadGlobalData);
  /* An id that was never registered: 31 characters and a zero byte, nothing more. */
  CHECK(share(0x7FFFFFF0u, error.text) == 0);
  CHECK_SAME_TEXT(error.text, "MainGlobalData not initialized.");
  CHECK(error.text[32] == '#');
  CHECK(share(0x7FFFFFF0u, NULL) == 0);
  /* The loading thread's own id is registered from the start. */
  CHECK(share(g_loadingThread, error.text) == 1);
}

static void CheckInitComWithoutCryptoModule(void) {
  ErrorText error;
  Mark(&error);
  CHECK(ENTRY(QvComInitComFn, kQvComOrdInitCom)(NULL, 1, "APPNAM=QVSdk ;URL=a ;", error.text) == 0);
  CHECK_SAME_TEXT(error.text, CONVERTER_BINDING_FAILED);
  CHECK(ENTRY(QvComInitComFn, kQvComOrdInitCom)(NULL, 1, NULL, NULL) == 0);
}

static void RunThreads(void* (*body)(void*), int count) {
  pthread_t threads[16];
  for (int i = 0; i < count; ++i) {
    if (pthread_create(&threads[i], NULL, body, NULL) != 0) Fatal("pthread_create");
  }
  for (int i = 0; i < count; ++i) pthread_join(threads[i], NULL);
}

int main(int argc, char** argv) {
  const int threadsOnly = argc > 1 && strcmp(argv[1], "threads") == 0;
  char modulePath[512];
  BuildInstallation(modulePath, sizeof modulePath);
  void* module = dlopen(modulePath, RTLD_NOW | RTLD_LOCAL);
  if (module == NULL) {
    fprintf(stderr, "dlopen %s: %s\n", modulePath, dlerror());
    return 2;
  }
  g_proc = (QvComProcByOrdinalFn)dlsym(module, "QvProcByOrdinal");
  if (g_proc == NULL) return 2;
  CHECK(dlsym(module, "_ZN5qvcom9CQVComApp5StartEv") == NULL); /* nothing but the contract */
  g_loadingThread = (uint32_t)gettid();

  if (threadsOnly) {
    for (int round = 0; round < 4; ++round) {
      RunThreads(SessionThread, 8);
      RunThreads(ThreadWithoutChannel, 8);
    }
  } else {
    CheckExportTable();
    CheckBuffersAndSpeed();
    CheckInitThreadGlobalData();
    CheckThreadWithoutChannel();
    RunThreads(ThreadWithoutChannel, 1);
    RunThreads(SessionThread, 2);
    CheckInitComWithoutCryptoModule();
  }

  CHECK(dlclose(module) == 0);
  RemoveInstallation();
  if (g_failures != 0) {
    fprintf(stderr, "%d checks failed\n", g_failures);
    return 1;
  }
  return 0;
}
