// The built modules a test installation can hold, each with its place under the installation
// folder. The built paths come from the CMake target built_module_paths, which every test
// program links (tests/support/installation/CMakeLists.txt); a new module is one definition
// there and one line here.
#pragma once

namespace qvtest {

// A built file and its path under the installation folder.
struct InstalledFile {
  const char* built;
  const char* relative;
};

namespace modules {

// The system's modules, as "<name>.dll" finds them in Bin.
inline constexpr InstalledFile kGdm{QV_GDM_MODULE, "Bin/libgdm.so"};
inline constexpr InstalledFile kQvCrypt{QV_QVCRYPT_MODULE, "Bin/libQVCrypt.so"};
inline constexpr InstalledFile kQvCom{QV_QVCOM_MODULE, "Bin/libQVCom.so"};
inline constexpr InstalledFile kQvBase{QV_QVBASE_MODULE, "Bin/libQVBase.so"};

// Test doubles standing in for a module, or beside it.
inline constexpr InstalledFile kQvComDouble{QV_QVCOM_DOUBLE, "Bin/libQVCom.so"};
inline constexpr InstalledFile kQvCryptDouble{QV_QVCRYPT_DOUBLE, "Bin/libQvCryptDouble.so"};
inline constexpr InstalledFile kQvBaseDouble{QV_TEST_QVBASE_DOUBLE, "Bin/libQVBase.so"};
inline constexpr InstalledFile kQvBaseWithoutTraceLog{QV_TEST_QVBASE_NO_TRACELOG,
                                                      "Bin/libQVBase.so"};
inline constexpr InstalledFile kGdmMissingDouble{QV_TEST_GDM_MISSING_DOUBLE,
                                                 "Bin/libGdmMissing.so"};
inline constexpr InstalledFile kGdmOptionalDouble{QV_TEST_GDM_OPTIONAL_DOUBLE,
                                                  "Bin/libGdmOptional.so"};

// The store's business plug-ins (one calls the store back).
inline constexpr InstalledFile kEchoPlugin{QV_TEST_ECHO_PLUGIN, "Plugin/libEcho.so"};
inline constexpr InstalledFile kStorePlugin{QV_TEST_STORE_PLUGIN, "Plugin/libStoreBack.so"};

// The code tables of the built SysData folder.
inline constexpr InstalledFile kBig5ToGbTable{QV_SYSDATA_DIR "/Big5ToGB.dat",
                                              "SysData/Big5ToGB.dat"};
inline constexpr InstalledFile kGbToBig5Table{QV_SYSDATA_DIR "/GBToBig5.dat",
                                              "SysData/GBToBig5.dat"};

// The module loader's test modules (the plain one needs the ordinal one beside it).
inline constexpr InstalledFile kOrdinalTestModule{QV_TEST_ORDINAL_MODULE,
                                                  "Bin/libQvTestOrdinals.so"};
inline constexpr InstalledFile kPlainTestModule{QV_TEST_PLAIN_MODULE, "Bin/libQvTestPlain.so"};

// The client's halves of the build's test PKI (tools/test_pki): the bank's root, which the
// crypto library and the HTTPS transport trust (setting BankRootCertificates), and the user's
// certificate key (setting KeyStoreFolder), both at their default places.
inline constexpr InstalledFile kTestBankRoots{QV_TEST_PKI_DIR "/BankRoots.pem",
                                              "Bin/BankRoots.pem"};
inline constexpr char kTestPkiFolder[] = QV_TEST_PKI_DIR "/";
inline constexpr char kTestUserKeyStore[] = QV_TEST_PKI_DIR "/user";
inline constexpr char kUserKeyFolder[] = "UserKey";

}  // namespace modules
}  // namespace qvtest
