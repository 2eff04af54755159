/* The one test installation for test programs written in C, which see the modules only through
 * their C contract (qvtest::TestInstallation with RegistryThroughEnvironment): the modules the
 * program loads find the registry through QVSDK_REGISTRY_DIR and the installation through its
 * value InstallPath; XDG_RUNTIME_DIR names a folder inside the scratch folder, so that the user's
 * temporary folder lies there too. */
#ifndef QVTEST_TEST_INSTALLATION_C_H
#define QVTEST_TEST_INSTALLATION_C_H

#include "installation/built_paths.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Makes the installation: folders is a NULL-ended list of folders under the installation folder
 * (Bin is always made), files a NULL-ended list of pairs: a built file and its path under the
 * installation folder. Returns the installation folder with a closing "/"; exits with a message
 * when it cannot be made. One installation at a time. */
const char* QvTestCreateInstallation(const char* prefix, const char* const* folders,
                                     const char* const* files);

/* Removes the installation made last. */
void QvTestRemoveInstallation(void);

#ifdef __cplusplus
}
#endif

#endif
