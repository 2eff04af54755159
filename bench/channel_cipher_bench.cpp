// The channel's session cipher (RC5-32/16 CBC with the host's padding, written by hand) beside
// OpenSSL's AES-128-CBC on the same bytes, encrypting and decrypting 1 KB and 1 MB.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <string>

#include "comm/crypto/session_cipher.h"

namespace {

// Each benchmark prepares its key and input before the loop, so only cipher calls are timed, and
// both ciphers get the same sixteen-byte key and the same bytes. The decrypt benchmarks first seal
// the text with the cipher they are about to time. The RC5 side reuses one const cipher object for
// the whole run, while Aes creates, keys and frees a context in every call, so that set-up counts
// towards the reference figure.
const std::string kKey = "0123456789abcdef";

// The pattern needs no random source and starts 7, 138, 13 (269 modulo 256); as 131 is odd, it
// repeats every 256 bytes.
std::string Bytes(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 131 + 7);
  return bytes;
}

std::string Aes(const std::string& in, bool encrypt) {
  static const unsigned char iv[16] = {};
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  EVP_CipherInit_ex(ctx, EVP_aes_128_cbc(), nullptr,
                    reinterpret_cast<const unsigned char*>(kKey.data()), iv, encrypt ? 1 : 0);
  // Padding adds 1 to 16 bytes when encrypting, so 1024 bytes of text become 1040; decrypting
  // never needs more than its input size.
  std::string out(in.size() + 16, '\0');
  int n = 0, tail = 0;
  EVP_CipherUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &n,
                   reinterpret_cast<const unsigned char*>(in.data()), static_cast<int>(in.size()));
  EVP_CipherFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + n, &tail);
  EVP_CIPHER_CTX_free(ctx);
  // Update and Final each report what they wrote; only their sum is the real length, and the spare
  // zero bytes are cut off here.
  out.resize(n + tail);
  return out;
}

void Rc5Encrypt(benchmark::State& state) {
  const qvcom::CSessionCipher cipher(qvcom::CCipherKey(qvcom::kCipherModeRc5Cbc, kKey));
  const std::string text = Bytes(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(cipher.Encrypt(text));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

void Rc5Decrypt(benchmark::State& state) {
  const qvcom::CSessionCipher cipher(qvcom::CCipherKey(qvcom::kCipherModeRc5Cbc, kKey));
  const std::string sealed = cipher.Encrypt(Bytes(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(cipher.Decrypt(sealed));
  // The rate counts plain bytes, not the longer sealed text, so encryption and decryption figures
  // compare directly.
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

void AesEncrypt(benchmark::State& state) {
  const std::string text = Bytes(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(Aes(text, true));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

void AesDecrypt(benchmark::State& state) {
  const std::string sealed = Aes(Bytes(state.range(0)), true);
  for (auto _ : state) benchmark::DoNotOptimize(Aes(sealed, false));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(Rc5Encrypt)->Name("cipher_encrypt/rc5/1KB")->Arg(1024);
BENCHMARK(AesEncrypt)->Name("cipher_encrypt/ref/1KB")->Arg(1024);
BENCHMARK(Rc5Encrypt)->Name("cipher_encrypt/rc5/1MB")->Arg(1 << 20);
BENCHMARK(AesEncrypt)->Name("cipher_encrypt/ref/1MB")->Arg(1 << 20);
BENCHMARK(Rc5Decrypt)->Name("cipher_decrypt/rc5/1KB")->Arg(1024);
BENCHMARK(AesDecrypt)->Name("cipher_decrypt/ref/1KB")->Arg(1024);
BENCHMARK(Rc5Decrypt)->Name("cipher_decrypt/rc5/1MB")->Arg(1 << 20);
BENCHMARK(AesDecrypt)->Name("cipher_decrypt/ref/1MB")->Arg(1 << 20);

BENCHMARK_MAIN();
