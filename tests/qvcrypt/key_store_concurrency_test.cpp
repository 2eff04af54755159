// The opened key of a login state under load: session threads that share the state sign while the
// main thread closes and reopens the key.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "certificate_maker.h"
#include "installation/test_installation.h"
#include "key_store.h"
#include "qvcrypt/qvcrypt_ordinals.h"
#include "qvplatform/registry.h"
#include "qvplatform/settings.h"

namespace {

constexpr char kPin[] = "402715";

TEST(KeyStoreConcurrencyTest, SharedOpenedKeySignsWhileItIsReopened) {
  void* module = ::dlopen(QV_QVCRYPT_MODULE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << ::dlerror();
  auto proc = reinterpret_cast<void* (*)(unsigned)>(::dlsym(module, "QvProcByOrdinal"));
  auto login = reinterpret_cast<QvCryptLoginThreadInitFn>(proc(kQvCryptOrdLoginThreadInit));
  auto share = reinterpret_cast<QvCryptInitThreadDataFn>(proc(kQvCryptOrdInitCryptThreadData));
  auto open = reinterpret_cast<QvCryptInitFseFn>(proc(kQvCryptOrdInitFse));
  auto close = reinterpret_cast<QvCryptFreeFseFn>(proc(kQvCryptOrdFreeFse));
  auto sign = reinterpret_cast<QvCryptSignFn>(proc(kQvCryptOrdSign));
  auto release = reinterpret_cast<QvCryptFreeBufferFn>(proc(kQvCryptOrdFreeBuffer));

  qvtest::TestInstallation installation(qvtest::InstallationPlan().Named("qvcrypt-conc"));
  const std::string& root = installation.root();
  platform::Registry& registry = installation.registry();
  const qvcrypt::KeyStore store(root + "key/");
  {
    qvcrypt::PkeyPtr key = qvcrypt::GenerateRsaKey(1024);
    store.Create({"K1", 1, "chn"}, key.get(), kPin);
    qvcrypt::CertificateRequest request;
    request.subject = "CN=K1";
    store.WriteCertificate(qvcrypt::IssueCertificate(key.get(), request, key.get(), nullptr));
  }
  ASSERT_EQ(registry.SetValue(platform::kHKeyLocalMachine, platform::kSettingsKey,
                              platform::RegValue::Sz("KeyStoreFolder", store.folder())),
            platform::RegStatus::kOk);

  login("");
  char error[kQvCryptErrorTextSize] = {};
  ASSERT_EQ(open(1, kPin, error), 1) << error;
  const uint32_t mainId = static_cast<uint32_t>(::gettid());
  std::atomic<bool> stop{false};
  std::atomic<int> signatures{0};
  std::vector<std::thread> sessions;
  for (int i = 0; i < 4; ++i) {
    sessions.emplace_back([&] {
      char threadError[kQvCryptThreadErrorSize] = {};
      ASSERT_EQ(share(mainId, threadError), 1);
      while (!stop.load()) {
        char* signature = nullptr;
        int32_t length = 0;
        char signError[kQvCryptErrorTextSize] = {};
        if (sign("data", 4, &signature, &length, signError) == 1) {
          EXPECT_EQ(length, 128);
          ++signatures;
        }
        release(signature);
      }
    });
  }
  for (int round = 0; round < 3; ++round) {
    close();
    ASSERT_EQ(open(1, kPin, error), 1) << error;
  }
  while (signatures.load() < 8) std::this_thread::yield();
  stop = true;
  for (std::thread& session : sessions) session.join();
  close();
}

}  // namespace
