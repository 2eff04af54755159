// The fixture of the tests of the user's key and the bank's certificate chain: the built
// libQVCrypt.so loaded by path, a temporary installation and registry, the qvcrypt_keystore tool
// and typed calls of the ordinals the tests share.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "installation/test_installation.h"
#include "openssl_owners.h"
#include "qvcrypt/qvcrypt_ordinals.h"
#include "qvplatform/registry.h"
#include "qvplatform/settings.h"

namespace qvcrypt_test {

inline constexpr char kPin[] = "402715";

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline std::string FromHex(const std::string& text) {
  std::string bytes;
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    bytes += static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16));
  }
  return bytes;
}

inline std::string FromBase64(const std::string& text) {
  std::string bytes(text.size(), '\0');
  const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                reinterpret_cast<const unsigned char*>(text.data()),
                                static_cast<int>(text.size()));
  bytes.resize(static_cast<size_t>(n));
  for (size_t i = text.size(); i > 0 && text[i - 1] == '='; --i) bytes.pop_back();
  return bytes;
}

inline std::string ToBase64(const std::string& bytes) {
  std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()),
                                static_cast<int>(bytes.size()));
  text.resize(static_cast<size_t>(n));
  return text;
}

// The SHA-256 of the bytes in upper-case hexadecimal digits.
inline std::string Sha256Hex(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr);
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (unsigned int i = 0; i < size; ++i) {
    text += kDigits[digest[i] >> 4];
    text += kDigits[digest[i] & 0x0F];
  }
  return text;
}

class KeyStoreFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    module_ = ::dlopen(QV_QVCRYPT_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module_, nullptr) << ::dlerror();
    proc_ = reinterpret_cast<void* (*)(unsigned)>(::dlsym(module_, "QvProcByOrdinal"));
  }

  void SetUp() override {
    installation_ = std::make_unique<qvtest::TestInstallation>(
        qvtest::InstallationPlan().Named("qvcrypt-keys").Folders({"SysData"}));
    root_ = installation_->root();
    std::ofstream(root_ + "pin") << kPin << "\n";
    std::ofstream(root_ + "wrong-pin") << "000000\n";
    At<QvCryptLoginThreadInitFn>(kQvCryptOrdLoginThreadInit)("");
  }

  void TearDown() override {
    At<QvCryptFreeFseFn>(kQvCryptOrdFreeFse)();
    installation_.reset();
  }

  template <typename Fn>
  static Fn At(unsigned ordinal) {
    return reinterpret_cast<Fn>(proc_(ordinal));
  }

  static std::string LastError() {
    char text[kQvCryptLastErrorSize] = {};
    At<QvCryptGetErrorTextFn>(kQvCryptOrdGetCryptErrorText)(text);
    return text;
  }

  // Runs the tool; its standard output, or a failed test when it fails.
  std::string Tool(const std::string& arguments, int* status = nullptr) {
    const std::string command =
        std::string(QV_QVCRYPT_KEYSTORE_TOOL) + " " + arguments + " 2>" + root_ + "tool.err";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string output;
    char buffer[512];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    const int result = ::pclose(pipe);
    if (status != nullptr) {
      *status = result;
    } else {
      EXPECT_EQ(result, 0) << command << ": " << ReadFile(root_ + "tool.err");
    }
    if (!output.empty() && output.back() == '\n') output.pop_back();
    return output;
  }

  // A key store made by the tool under the test PIN; its folder.
  std::string MakeStore(const std::string& name, const std::string& options = "") {
    const std::string folder = root_ + name + "/";
    Tool("create " + folder + " --pin-file " + root_ + "pin --bits 1024 " + options);
    return folder;
  }

  // Makes the key store of a folder the inserted key (setting KeyStoreFolder).
  void Insert(const std::string& folder) { SetSetting("KeyStoreFolder", folder); }

  void SetSetting(const std::string& name, const std::string& value) {
    ASSERT_EQ(
        installation_->registry().SetValue(platform::kHKeyLocalMachine, platform::kSettingsKey,
                                           platform::RegValue::Sz(name, value)),
        platform::RegStatus::kOk);
  }

  int32_t InitFse(const char* pin, std::string* error = nullptr) {
    char text[kQvCryptErrorTextSize] = {};
    const int32_t result = At<QvCryptInitFseFn>(kQvCryptOrdInitFse)(1, pin, text);
    if (error != nullptr) *error = text;
    return result;
  }

  // The signature of the data by the opened key; empty with the error text in *error on failure.
  std::string Sign(const std::string& data, std::string* error = nullptr) {
    char* signature = nullptr;
    int32_t length = 0;
    char text[kQvCryptErrorTextSize] = {};
    const int32_t ok = At<QvCryptSignFn>(kQvCryptOrdSign)(
        data.data(), static_cast<int32_t>(data.size()), &signature, &length, text);
    std::string bytes = ok ? std::string(signature, static_cast<size_t>(length)) : "";
    At<QvCryptFreeBufferFn>(kQvCryptOrdFreeBuffer)(signature);
    if (error != nullptr) *error = text;
    return bytes;
  }

  int32_t Verify(const std::string& key, const std::string& data, const std::string& signature,
                 std::string* error = nullptr) {
    char text[kQvCryptErrorTextSize] = {};
    const int32_t result = At<QvCryptVerifySignFn>(kQvCryptOrdVerifySign)(
        key.data(), static_cast<int32_t>(key.size()), data.data(),
        static_cast<int32_t>(data.size()), signature.data(), static_cast<int32_t>(signature.size()),
        text);
    if (error != nullptr) *error = text;
    return result;
  }

  std::string ReadCert(int32_t* result = nullptr) {
    char out[kQvCryptCertOutSize] = {};
    int32_t length = 0;
    const int32_t ok = At<QvCryptReadCertFn>(kQvCryptOrdReadCert)(out, &length);
    if (result != nullptr) *result = ok;
    return std::string(out, static_cast<size_t>(length));
  }

  // A field of the certificate; "!" followed by the error text when the library refuses.
  std::string Field(const std::string& certificate, const char* field, const char* part) {
    char out[kQvCryptCertFieldOutSize] = {};
    int32_t length = 0;
    if (!At<QvCryptGetCertFieldFn>(kQvCryptOrdGetCertField)(
            certificate.data(), static_cast<int32_t>(certificate.size()), field, part, out,
            &length)) {
      return "!" + LastError();
    }
    return std::string(out, static_cast<size_t>(length));
  }

  std::string PublicKey(const std::string& certificate) {
    char out[kQvCryptCertOutSize] = {};
    int32_t length = 0;
    int32_t inputLength = static_cast<int32_t>(certificate.size());
    if (!At<QvCryptMyPublicKeyFn>(kQvCryptOrdMyPublicKey)(out, &length, certificate.data(),
                                                          &inputLength)) {
      return "!" + LastError();
    }
    return std::string(out, static_cast<size_t>(length));
  }

  static inline void* module_ = nullptr;
  static inline void* (*proc_)(unsigned) = nullptr;
  std::unique_ptr<qvtest::TestInstallation> installation_;
  std::string root_;
};

}  // namespace qvcrypt_test
