/* Runs the Java test of QvSdkJni (QvSdkJniTest.java): builds the temporary installation that
 * libQVSDK.so needs (the built gdm and QVCrypt, the QVBase and QVCom doubles, the resource
 * databases with the interface tests' resource.fld), starts the JVM on the test class with the
 * module's path, and answers the JVM's exit status.
 *
 * In a sanitizer build the JVM is started with the sanitizer runtime preloaded (the module is
 * instrumented, the JVM is not) and with options that leave the JVM its own SEGV handling. */
#define _GNU_SOURCE
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include "installation/test_installation_c.h"
#include "interface/sdk_test_installation.h"

int main(void) {
  CreateSdkTestInstallation("qvsdk_jni");
  fflush(NULL);
  const pid_t child = fork();
  if (child < 0) {
    perror("fork");
    QvTestRemoveInstallation();
    return 2;
  }
  if (child == 0) {
    if (QV_SANITIZER_RUNTIME[0] != '\0') {
      setenv("LD_PRELOAD", QV_SANITIZER_RUNTIME, 1);
      /* The JVM is no program of ours, so it lacks the options our programs carry: it gets the
       * same interception setting (cmake/sanitizer/sanitizer_defaults.c says why), and leaves
       * its signals and its own allocations to itself. */
      setenv("ASAN_OPTIONS",
             "intercept_tls_get_addr=0:handle_segv=0:detect_leaks=0:allow_user_segv_handler=1", 1);
    }
    execl(QV_JAVA, QV_JAVA, "-Xcheck:jni", "-cp", QV_JNI_CLASS_PATH, "QvSdkJniTest",
          QV_QVSDK_MODULE, (char*)NULL);
    perror("exec java");
    _exit(127);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
  }
  QvTestRemoveInstallation();
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  fprintf(stderr, "the JVM ended by signal %d\n", WTERMSIG(status));
  return 1;
}
