/* The C interface of QVSDK as an outside application sees it: this program, written in C, builds
 * a temporary installation (the built gdm and QVCrypt, the QVBase and QVCom doubles, the
 * resource databases with test request definitions, a registry folder naming the installation),
 * loads libQVSDK.so by its path and calls its exports by name.
 *
 * The paths of the built modules and data come as compile definitions (interface_tests.cmake).
 * Exit status 0 when every check held; each failed check is reported on standard error. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <pthread.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "c/c_test_checks.h"
#include "installation/test_installation_c.h"
#include "qvcom_double_control.h"
#include "qvsdk/qvsdk.h"
#include "sdk_test_installation.h"

/* ---- The temporary installation ------------------------------------------------------------ */

static const char* g_install;

static void JoinPath(char* out, size_t size, const char* folder, const char* name) {
  if ((size_t)snprintf(out, size, "%s%s", folder, name) >= size) Fatal("path too long");
}

static void BuildInstallation(void) { g_install = CreateSdkTestInstallation("qvsdk_c"); }

static void RemoveInstallation(void) { QvTestRemoveInstallation(); }

/* Removes the installation and reports the checks: the process's exit status. */
static int Finish(void) {
  RemoveInstallation();
  if (g_failures != 0) {
    fprintf(stderr, "%d check(s) failed\n", g_failures);
    return 1;
  }
  printf("all checks passed\n");
  return 0;
}

/* ---- The module's exports ------------------------------------------------------------------ */

typedef int32_t (*SetConfigFn)(int32_t, char*);
typedef int32_t (*LoginFn)(const char*, int32_t, char*);
typedef int32_t (*GetSysInfoFn)(const char*, char**, int32_t*, char*);
typedef int32_t (*GetAccInfoFn)(const char*, const char*, char*, int32_t*, char*);

static struct {
  void* module;
  QvSdkInitFn init;
  QvSdkXmlCommFn xmlComm;
  QvSdkFreeBufferFn freeBuffer;
  QvSdkTraceLogFn traceLog;
  QvSdkStatusFn logout;
  QvSdkStatusFn setAlive;
  LoginFn login;
  GetSysInfoFn getSysInfo;
  SetConfigFn setConfig;
  GetAccInfoFn getAccInfo;
} g_sdk;

static void* Bind(const char* name) {
  void* entry = dlsym(g_sdk.module, name);
  if (entry == NULL) {
    fprintf(stderr, "export %s missing\n", name);
    exit(2);
  }
  return entry;
}

static void LoadModule(void) {
  g_sdk.module = dlopen(QV_QVSDK_MODULE, RTLD_NOW | RTLD_LOCAL);
  if (g_sdk.module == NULL) {
    fprintf(stderr, "dlopen %s: %s\n", QV_QVSDK_MODULE, dlerror());
    exit(2);
  }
  g_sdk.init = (QvSdkInitFn)Bind("Init");
  g_sdk.xmlComm = (QvSdkXmlCommFn)Bind("XmlComm");
  g_sdk.freeBuffer = (QvSdkFreeBufferFn)Bind("FreeBuffer");
  g_sdk.traceLog = (QvSdkTraceLogFn)Bind("TraceLog");
  g_sdk.logout = (QvSdkStatusFn)Bind("Logout");
  g_sdk.setAlive = (QvSdkStatusFn)Bind("SetAlive");
  g_sdk.login = (LoginFn)Bind("Login");
  g_sdk.getSysInfo = (GetSysInfoFn)Bind("GetSysInfo");
  g_sdk.setConfig = (SetConfigFn)Bind("SetConfig");
  g_sdk.getAccInfo = (GetAccInfoFn)Bind("GetAccInfo");
}

/* The QVCom double that QVBase loaded from the installation. */
static QvComDoubleControlFn g_com;

static void BindComDouble(void) {
  char path[512];
  JoinPath(path, sizeof path, g_install, "Bin/libQVCom.so");
  /* The double keeps its state for the whole process (its contract): pinned, so that QVBase's
   * unloading at the end leaves it in place. */
  void* module = dlopen(path, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD | RTLD_NODELETE);
  if (module == NULL) {
    fprintf(stderr, "the QVCom double is not loaded: %s\n", dlerror());
    exit(2);
  }
  g_com = (QvComDoubleControlFn)dlsym(module, QV_COM_DOUBLE_CONTROL_SYMBOL);
  if (g_com == NULL) exit(2);
  dlclose(module);
}

static int32_t ComCommand(int32_t code, const char* entry, const char* key, const char* text,
                          int32_t flags) {
  QvComDoubleCommand command;
  memset(&command, 0, sizeof command);
  command.command = code;
  command.entry = entry;
  command.key = key;
  command.text = text;
  command.textLength = text != NULL ? (int32_t)strlen(text) : 0;
  command.flags = flags;
  return g_com(&command);
}

struct Exchange {
  char entry[64];
  char key[64];
  char text[512];
  int32_t mode;
};

static void ExchangeSink(void* context, int32_t field, const char* bytes, int32_t length) {
  struct Exchange* exchange = (struct Exchange*)context;
  char* target = NULL;
  size_t size = 0;
  char digits[32];
  switch (field) {
    case kQvComDoubleFieldEntry:
      target = exchange->entry;
      size = sizeof exchange->entry;
      break;
    case kQvComDoubleFieldKey:
      target = exchange->key;
      size = sizeof exchange->key;
      break;
    case kQvComDoubleFieldText:
      target = exchange->text;
      size = sizeof exchange->text;
      break;
    case kQvComDoubleFieldMode:
      target = digits;
      size = sizeof digits;
      break;
    default:
      return;
  }
  size_t count = (size_t)length < size - 1 ? (size_t)length : size - 1;
  memcpy(target, bytes, count);
  target[count] = '\0';
  if (field == kQvComDoubleFieldMode) exchange->mode = atoi(digits);
}

/* The last exchange of the entry; 0 when it has none. */
static int LastExchange(const char* entry, struct Exchange* found) {
  int have = 0;
  const int32_t count = ComCommand(kQvComDoubleRequestCount, NULL, NULL, NULL, 0);
  for (int32_t i = 0; i < count; ++i) {
    struct Exchange exchange;
    memset(&exchange, 0, sizeof exchange);
    QvComDoubleCommand command;
    memset(&command, 0, sizeof command);
    command.command = kQvComDoubleGetRequest;
    command.number = i;
    command.sink = ExchangeSink;
    command.sinkContext = &exchange;
    if (g_com(&command) == 1 && strcmp(exchange.entry, entry) == 0) {
      *found = exchange;
      have = 1;
    }
  }
  return have;
}

/* ---- Requests ------------------------------------------------------------------------------ */

static const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"GBK\"?>";

static void Packet(char* out, size_t size, const char* funnam, const char* dattyp,
                   const char* sections) {
  snprintf(out, size,
           "%s<ZRTSDKPGK><INFO><FUNNAM>%s</FUNNAM><DATTYP>%s</DATTYP><LGNNAM>tester</LGNNAM>"
           "</INFO>%s</ZRTSDKPGK>",
           kDeclaration, funnam, dattyp, sections);
}

struct Answer {
  int32_t result;
  char* text;
  int32_t length;
  char msg[QVSDK_MESSAGE_SIZE];
};

/* One XmlComm call; the response is copied and given back through FreeBuffer at once. */
static struct Answer Call(const char* request, char* copy, size_t copySize) {
  struct Answer answer;
  memset(&answer, 0, sizeof answer);
  memset(answer.msg, 'x', sizeof answer.msg);
  answer.result = g_sdk.xmlComm(request, &answer.text, &answer.length, answer.msg);
  copy[0] = '\0';
  if (answer.result == 0 && answer.text != NULL) {
    CHECK((size_t)answer.length == strlen(answer.text));
    snprintf(copy, copySize, "%s", answer.text);
    char freeMsg[QVSDK_MESSAGE_SIZE];
    CHECK(g_sdk.freeBuffer(answer.text, freeMsg) == 0);
    CHECK(freeMsg[0] == '\0');
  }
  return answer;
}

/* ---- The checks ---------------------------------------------------------------------------- */

static void TestTraceLogBeforeStart(void) {
  char trace[QVSDK_TRACE_SIZE];
  memset(trace, 'x', sizeof trace);
  CHECK(g_sdk.traceLog(trace) == 0);
  CHECK(trace[0] == '\0');
  CHECK(g_sdk.traceLog(NULL) == -9);
}

static void TestInit(void) {
  char msg[QVSDK_MESSAGE_SIZE];
  memset(msg, 'x', sizeof msg);
  CHECK(g_sdk.init("../etc", 6, msg) == -9);
  CHECK_TEXT(msg, "application name");
  CHECK(strlen(msg) < QVSDK_MESSAGE_SIZE);
  CHECK(g_sdk.init("Qv Sdk", 6, msg) == -9);
  /* The name is taken by its length: the bytes after it do not count. */
  CHECK(g_sdk.init("QvSdk/../..", 5, msg) == 0);
  CHECK(msg[0] == '\0');
  /* A second Init on the same thread keeps the started module. */
  CHECK(g_sdk.init(NULL, 0, msg) == 0);
  CHECK(msg[0] == '\0');
}

/* The session functions in order, with the QVBase double: LGNTYP "2" skips the profile
 * refresh; the double stores the login name it was given and answers USRINF from the store. */
static void TestSession(void) {
  char msg[QVSDK_MESSAGE_SIZE];
  CHECK(g_sdk.setConfig(3, msg) == 0); /* no login needed */
  CHECK(g_sdk.logout(msg) == -4);
  CHECK_TEXT(msg, "SDK0025");
  CHECK(g_sdk.login("LGNTYP=2 ;LGNNAM=tester", 0, msg) == 0);
  CHECK(msg[0] == '\0');
  char* info = NULL;
  int32_t length = -1;
  CHECK(g_sdk.getSysInfo("SYSTYP=USRINF", &info, &length, msg) == 0);
  if (info != NULL) {
    CHECK((size_t)length == strlen(info));
    CHECK_TEXT(info, "LGNNAM=tester");
    CHECK(g_sdk.freeBuffer(info, msg) == 0);
  }
  CHECK(g_sdk.setAlive(msg) == 0);
  CHECK(g_sdk.logout(msg) == 0);
  CHECK(g_sdk.setAlive(msg) == -4);
  CHECK(g_sdk.logout(msg) == -4);
}

static void TestLegacyFunctionWithoutLogin(void) {
  char msg[QVSDK_MESSAGE_SIZE];
  char array[QVSDK_RESULT_ARRAY_SIZE];
  int32_t length = -1;
  array[0] = 'x';
  CHECK(g_sdk.getAccInfo("branch", "account", array, &length, msg) == -4); /* no login */
  CHECK(length == -1); /* nothing written on failure */
  CHECK(array[0] == 'x');
}

static void TestFreeBuffer(void) {
  char msg[QVSDK_MESSAGE_SIZE];
  memset(msg, 'x', sizeof msg);
  CHECK(g_sdk.freeBuffer(NULL, msg) == 0);
  CHECK(msg[0] == '\0');
}

static void TestRegisteredManager(void) {
  char request[1024];
  char response[4096];
  Packet(request, sizeof request, "QvTestEcho", "2", "<QVTESTX><VALUE>ping</VALUE></QVTESTX>");
  struct Answer answer = Call(request, response, sizeof response);
  CHECK(answer.result == 0);
  CHECK(answer.msg[0] == '\0');
  CHECK_TEXT(response, "<ZRTSDKPGK>");
  CHECK_TEXT(response, "<RETCOD>0</RETCOD>");
  CHECK_TEXT(response, "<ECHO>ping</ECHO>");
}

static void TestDefaultBusinessCertificateMode(void) {
  ComCommand(kQvComDoubleReset, NULL, NULL, NULL, 0);
  ComCommand(kQvComDoubleAddStep, "Comm", "QVTCERT", "[QVTCERTZ]\r\nANSWER=granted\r\n", 0);
  ComCommand(kQvComDoubleAddStep, "Comm", "QVTLOWER", "[QVTLOWERZ]\r\nANSWER=plain\r\n", 0);
  char request[1024];
  char response[4096];
  struct Exchange exchange;

  Packet(request, sizeof request, "QVTCERT", "2", "<QVTCERTX><ACCNBR>123</ACCNBR></QVTCERTX>");
  struct Answer answer = Call(request, response, sizeof response);
  CHECK(answer.result == 0);
  CHECK_TEXT(response, "<RETCOD>0</RETCOD>");
  CHECK_TEXT(response, "<ANSWER>granted</ANSWER>");
  CHECK(LastExchange("Comm", &exchange));
  CHECK(strcmp(exchange.key, "QVTCERT") == 0);
  CHECK(exchange.mode == 2008);
  CHECK_TEXT(exchange.text, "ACCNBR=123");

  /* ndcert "s" in lower case keeps the ordinary mode. */
  Packet(request, sizeof request, "QVTLOWER", "2", "<QVTLOWERX><ACCNBR>1</ACCNBR></QVTLOWERX>");
  answer = Call(request, response, sizeof response);
  CHECK(answer.result == 0);
  CHECK_TEXT(response, "<ANSWER>plain</ANSWER>");
  CHECK(LastExchange("Comm", &exchange));
  CHECK(exchange.mode == 2002);
}

static void TestUnknownName(void) {
  ComCommand(kQvComDoubleReset, NULL, NULL, NULL, 0);
  char request[1024];
  char response[4096];
  Packet(request, sizeof request, "QVTNONE", "2", "<QVTNONEX><A>1</A></QVTNONEX>");
  struct Answer answer = Call(request, response, sizeof response);
  CHECK(answer.result == 0);
  CHECK(answer.msg[0] == '\0');
  CHECK_TEXT(response, "<RETCOD>-3</RETCOD>");
  CHECK_TEXT(response, "<LGNNAM>tester</LGNNAM>");
  CHECK(ComCommand(kQvComDoubleRequestCount, NULL, NULL, NULL, 0) == 0); /* nothing sent */
}

static void TestLegacyLayouts(void) {
  char request[1024];
  char response[4096];
  static const char* const kTypes[] = {"0", "1"};
  for (size_t i = 0; i < 2; ++i) {
    /* No legacy function has this name: RETCOD -9 in the RESPONSE layout, XmlComm itself 0. */
    Packet(request, sizeof request, "getaccinfo", kTypes[i],
           "<SUMMARY><ACCNBR>1</ACCNBR></SUMMARY>");
    struct Answer answer = Call(request, response, sizeof response);
    CHECK(answer.result == 0);
    CHECK_TEXT(response, "<RESPONSE>");
    CHECK_TEXT(response, "<RETCOD>-9</RETCOD>");
  }
}

static void TestMalformedPacket(void) {
  static const char* const kBroken[] = {
      "<?xml version=\"1.0\" encoding=\"GBK\"?><ZRTSDKPGK><INFO>",
      "<?xml version=\"1.0\" encoding=\"GBK\"?><OTHER><INFO><FUNNAM>A</FUNNAM></INFO></OTHER>",
      "<?xml version=\"1.0\" encoding=\"GBK\"?><ZRTSDKPGK><INFO><FUNNAM>A</FUNNAM>"
      "<DATTYP>7</DATTYP></INFO></ZRTSDKPGK>",
      "",
  };
  for (size_t i = 0; i < sizeof kBroken / sizeof kBroken[0]; ++i) {
    char* text = (char*)0x1;
    int32_t length = -1;
    char msg[QVSDK_MESSAGE_SIZE];
    CHECK(g_sdk.xmlComm(kBroken[i], &text, &length, msg) == -9);
    CHECK(msg[0] != '\0');
    CHECK(strlen(msg) < QVSDK_MESSAGE_SIZE);
    CHECK(length == -1);
    CHECK(text == (char*)0x1 || text == NULL); /* no response handed out */
  }
  char* text = NULL;
  int32_t length = 0;
  char msg[QVSDK_MESSAGE_SIZE];
  CHECK(g_sdk.xmlComm(NULL, &text, &length, msg) == -9);
  CHECK(msg[0] != '\0');
}

static void TestTraceLogAfterStart(void) {
  char trace[QVSDK_TRACE_SIZE];
  CHECK(g_sdk.traceLog(trace) == 0);
  CHECK(strlen(trace) < QVSDK_TRACE_SIZE);
}

/* Several threads send requests at once, each on its own store container. */
enum { kThreads = 4, kRequestsPerThread = 8 };

static void* RequestThread(void* unused) {
  (void)unused;
  char request[1024];
  char response[4096];
  long failures = 0;
  for (int i = 0; i < kRequestsPerThread; ++i) {
    Packet(request, sizeof request, i % 2 == 0 ? "QvTestEcho" : "QVTNONE", "2",
           "<QVTESTX><VALUE>ping</VALUE></QVTESTX>");
    struct Answer answer = Call(request, response, sizeof response);
    if (answer.result != 0) ++failures;
    if (strstr(response, i % 2 == 0 ? "<RETCOD>0</RETCOD>" : "<RETCOD>-3</RETCOD>") == NULL) {
      ++failures;
    }
  }
  return (void*)failures;
}

static void TestThreads(void) {
  pthread_t threads[kThreads];
  for (int i = 0; i < kThreads; ++i)
    CHECK(pthread_create(&threads[i], NULL, RequestThread, NULL) == 0);
  for (int i = 0; i < kThreads; ++i) {
    void* failures = NULL;
    pthread_join(threads[i], &failures);
    CHECK(failures == NULL);
  }
}

/* Unloads the module for good: the handle is closed and the library leaves the process (what it
 * still held then would be reported by the leak checker at exit). */
static void UnloadModule(void) {
  CHECK(dlclose(g_sdk.module) == 0);
  memset(&g_sdk, 0, sizeof g_sdk);
  void* still = dlopen(QV_QVSDK_MODULE, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  CHECK(still == NULL);
  if (still != NULL) dlclose(still);
}

/* One cycle's calls, on a thread of their own: a thread that has used the module keeps it mapped
 * until the thread ends (its thread-local objects are the module's). */
static void* UseModule(void* unused) {
  (void)unused;
  char msg[QVSDK_MESSAGE_SIZE];
  CHECK(g_sdk.init("QvSdk", 5, msg) == 0);
  CHECK(msg[0] == '\0');
  BindComDouble();
  TestSession();
  TestLegacyLayouts();
  return NULL;
}

/* An application that loads the module, uses it, unloads it and loads it again: each load starts
 * afresh and works, and no unload leaves what the module made behind. */
static void TestReloadCycles(void) {
  for (int cycle = 0; cycle < 2; ++cycle) {
    LoadModule();
    pthread_t user;
    CHECK(pthread_create(&user, NULL, UseModule, NULL) == 0);
    pthread_join(user, NULL);
    UnloadModule();
  }
}

/* With the argument "threads" only the start and the requests of several threads at once run
 * (the test labelled concurrency, which the ThreadSanitizer build runs too). */
int main(int argc, char** argv) {
  BuildInstallation();
  if (argc > 1 && strcmp(argv[1], "reload") == 0) {
    TestReloadCycles();
    return Finish();
  }
  LoadModule();
  if (argc > 1 && strcmp(argv[1], "threads") == 0) {
    char msg[QVSDK_MESSAGE_SIZE];
    CHECK(g_sdk.init("QvSdk", 5, msg) == 0);
    BindComDouble();
    TestThreads();
    return Finish();
  }
  TestTraceLogBeforeStart();
  TestFreeBuffer();
  TestInit();
  BindComDouble();
  TestSession();
  TestLegacyFunctionWithoutLogin();
  TestRegisteredManager();
  TestDefaultBusinessCertificateMode();
  TestUnknownName();
  TestLegacyLayouts();
  TestMalformedPacket();
  TestTraceLogAfterStart();
  TestThreads();
  CHECK(ComCommand(kQvComDoubleOpenBuffers, NULL, NULL, NULL, 0) == 0);
  /* The module stays loaded until the process ends, as in an ordinary application. */
  return Finish();
}
