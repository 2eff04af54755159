// The module version reader on built modules and on files without a version resource.
#include "framework/files/module_version.h"
#include "installation/built_paths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "framework/files/elf_section.h"
#include "installation/test_installation.h"
#include "qvplatform/file_system.h"
#include "qvplatform/modules.h"

namespace {

TEST(ModuleVersionTest, ReadsABuiltModuleWithoutLoadingIt) {
  CModuleVersion version;
  ASSERT_TRUE(version.Load(QV_QVCRYPT_MODULE));
  EXPECT_EQ(version.dwSignature, kVersionSignature);
  EXPECT_EQ(version.dwStrucVersion, 0x00010000u);
  // The high half of each word pair holds major and minor number, 16 bits each, so 1.0 is 1
  // shifted left by 16.
  EXPECT_EQ(version.dwFileVersionMS, 1u << 16);  // 1.0
  EXPECT_EQ(version.dwFileVersionLS, 0u);        // 0.0
  EXPECT_EQ(version.dwProductVersionMS, 1u << 16);
  EXPECT_EQ(version.dwFileType, 2u);
  EXPECT_EQ(version.language, 0x0804);
  EXPECT_EQ(version.codePage, 0x03a8);
  EXPECT_EQ(version.GetValue("ProductName"), "QvSdk");
  EXPECT_EQ(version.GetValue("FileVersion"), "1.0.0.0");
  EXPECT_EQ(version.GetValue("OriginalFilename"), "libQVCrypt.so");
  EXPECT_EQ(version.GetValue("NoSuchValue"), "");
  // The module must not show up as loaded afterwards, which proves that the version was read from
  // the file's bytes.
  EXPECT_EQ(platform::FindLoadedModule(QV_QVCRYPT_MODULE), nullptr);
}

TEST(ModuleVersionTest, SubBlockPath) {
  // Language and code page are written as four hexadecimal digits each, in lower case and with
  // leading zeros: 0x0804 and 0x03A8 give "080403a8".
  EXPECT_EQ(CModuleVersion::StringPath(0x0804, 0x03A8, "FileVersion"),
            "\\StringFileInfo\\080403a8\\FileVersion");
}

TEST(ModuleVersionTest, FilesWithoutAVersion) {
  qvtest::TestInstallation installation;
  const std::string text = installation.File("plain.txt");
  std::ofstream(text) << "no module";
  const std::string self = "/proc/self/exe";  // an ELF file without the section
  for (const std::string& path : {text, self, installation.File("missing.so")}) {
    CModuleVersion version;
    // A failed load must leave the object usable: look-ups give an empty string and the language
    // stays 0.
    EXPECT_FALSE(version.Load(path.c_str())) << path;
    EXPECT_EQ(version.GetValue("ProductName"), "") << path;
    EXPECT_EQ(version.language, 0);
  }
  CModuleVersion version;
  EXPECT_FALSE(version.Load(nullptr));
}

TEST(ModuleVersionTest, DamagedElfFilesAreReadSafely) {
  std::string module;
  ASSERT_TRUE(platform::DefaultFileSystem().ReadFile(QV_QVCRYPT_MODULE, &module).ok());
  // The undamaged file has to contain the section, or the failed searches below would prove
  // nothing.
  ASSERT_TRUE(FindElfSection(module, ".qvversion").has_value());
  // Cut at every eighth of the file, and with section headers pointing outside the file.
  for (size_t part = 0; part < 8; ++part) {
    // Part 0 gives an empty string and part 7 still lacks the last eighth, so no cut is the whole
    // file.
    const std::string cut = module.substr(0, module.size() * part / 8);
    EXPECT_FALSE(FindElfSection(cut, ".qvversion").has_value()) << part;
  }
  std::string broken = module;
  // The offset fills the bytes 0x28 to 0x2f, lowest first. Setting the last to 0x7f makes it huge
  // yet still positive as a signed 64-bit number.
  broken[0x28] = '\xff';  // e_shoff of a 64-bit header far outside the file
  broken[0x2f] = '\x7f';
  EXPECT_FALSE(FindElfSection(broken, ".qvversion").has_value());
}

}  // namespace
