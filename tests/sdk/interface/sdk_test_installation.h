/* The temporary installation of the C interface's tests and the JNI test, for programs written in
 * C: the built gdm and QVCrypt, the QVBase and QVCom doubles, the resource databases and the
 * interface tests' resource.fld (QV_TEST_RESOURCE_FLD). Returns the installation folder. */
#ifndef QV_TESTS_SDK_INTERFACE_SDK_TEST_INSTALLATION_H_
#define QV_TESTS_SDK_INTERFACE_SDK_TEST_INSTALLATION_H_

#include "installation/built_paths.h"
#include "installation/test_installation_c.h"

static inline const char* CreateSdkTestInstallation(const char* prefix) {
  static const char* const kFolders[] = {"SysData", "SysProp", "Temp", "Data", "Log", NULL};
  /* Pairs: the built file and its place in the installation. */
  /* clang-format off */
  const char* const kFiles[] = {
      QV_GDM_MODULE,                  "Bin/libgdm.so",
      QV_QVCRYPT_MODULE,              "Bin/libQVCrypt.so",
      QV_QVCOM_DOUBLE,                "Bin/libQVCom.so",
      QV_TEST_QVBASE_DOUBLE,          "Bin/libQVBase.so",
      QV_SYSDATA_RESOURCE_DB,          "SysData/resource.db",
      QV_SYSDATA_RESOURCE_CLI,         "SysData/resource.cli",
      QV_SYSDATA_RESOURCE_SVR,         "SysData/resource.svr",
      QV_SYSDATA_RESOURCE_VCL,         "SysData/resource.vcl",
      QV_TEST_RESOURCE_FLD,           "SysData/resource.fld",
      NULL};
  /* clang-format on */
  return QvTestCreateInstallation(prefix, kFolders, kFiles);
}

#endif
