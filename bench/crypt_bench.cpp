// libQVCrypt's byte transformations against OpenSSL's raw EVP calls on the same bytes: the sealed
// stream (salt, nonce, key derivation, AES-256-GCM) against AES-256-GCM under a fixed key and
// nonce, and the mode 513 codec (key digest, AES-256-CTR) against AES-256-CTR under a fixed key.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "ciphers.h"
#include "stream_format.h"

namespace {

// Registers six benchmarks for each of two sizes while the program's globals are initialised;
// BENCHMARK_MAIN then runs them. Inputs, including the sealed streams that the open benchmarks
// read, are made once at registration and copied into the closures, so the timed loop holds only
// the transformation. The constants defined above g_registered are used during its initialisation,
// so they must stay above it. A failed OpenSSL call throws, which at registration ends the
// program.
constexpr size_t kTagSize = 16;
constexpr size_t kHeaderSize = 34;

const unsigned char* Bytes(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}
// Chosen for writable strings, so output buffers get a mutable pointer; const strings and views
// take the overload above.
unsigned char* Bytes(std::string& text) { return reinterpret_cast<unsigned char*>(text.data()); }

// The deleters free OpenSSL's objects even when Check throws halfway through a function.
struct CipherFree {
  void operator()(EVP_CIPHER* cipher) const { EVP_CIPHER_free(cipher); }
};
struct CtxFree {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using Cipher = std::unique_ptr<EVP_CIPHER, CipherFree>;
using Ctx = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

// Fetched once, as a program that uses OpenSSL well does.
const EVP_CIPHER* Fetched(const char* name) {
  static Cipher gcm(EVP_CIPHER_fetch(nullptr, "AES-256-GCM", nullptr));
  static Cipher ctr(EVP_CIPHER_fetch(nullptr, "AES-256-CTR", nullptr));
  // Any name other than AES-256-GCM selects the CTR cipher, so a third cipher needs a branch of
  // its own.
  const EVP_CIPHER* cipher = std::string_view(name) == "AES-256-GCM" ? gcm.get() : ctr.get();
  if (cipher == nullptr) throw std::runtime_error("OpenSSL lacks " + std::string(name));
  return cipher;
}

// AES-256 reads exactly 32 key bytes and GCM's default nonce is 12 bytes; OpenSSL takes bare
// pointers and cannot notice a shorter string.
const std::string kKey(32, 'k');
const std::string kNonce(12, 'n');
const std::string kHeader(kHeaderSize, 'h');

void Check(int ok) {
  if (ok != 1) throw std::runtime_error("OpenSSL call failed");
}

// Cipher text and tag of plain, the header as additional data: what a sealed stream carries.
std::string RawGcmSeal(std::string_view plain) {
  Ctx ctx(EVP_CIPHER_CTX_new());
  Check(
      EVP_EncryptInit_ex2(ctx.get(), Fetched("AES-256-GCM"), Bytes(kKey), Bytes(kNonce), nullptr));
  int written = 0;
  // A null output pointer marks the input as additional data: it is authenticated but not
  // encrypted. This must precede the text, and the next update overwrites written.
  Check(EVP_EncryptUpdate(ctx.get(), nullptr, &written, Bytes(kHeader),
                          static_cast<int>(kHeader.size())));
  std::string out(plain.size() + kTagSize, '\0');
  Check(EVP_EncryptUpdate(ctx.get(), Bytes(out), &written, Bytes(plain),
                          static_cast<int>(plain.size())));
  int tail = 0;
  Check(EVP_EncryptFinal_ex(ctx.get(), Bytes(out) + written, &tail));
  // The tag exists only after Final. It goes right behind the cipher text, so 1024 plain bytes
  // give 1040.
  Check(EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, Bytes(out) + plain.size()));
  return out;
}

// Expects cipher text followed by the 16-byte tag. For shorter input the subtraction wraps and
// substr throws std::out_of_range.
std::string RawGcmOpen(std::string_view sealed) {
  const size_t size = sealed.size() - kTagSize;
  std::string tag(sealed.substr(size));
  Ctx ctx(EVP_CIPHER_CTX_new());
  Check(
      EVP_DecryptInit_ex2(ctx.get(), Fetched("AES-256-GCM"), Bytes(kKey), Bytes(kNonce), nullptr));
  int written = 0;
  Check(EVP_DecryptUpdate(ctx.get(), nullptr, &written, Bytes(kHeader),
                          static_cast<int>(kHeader.size())));
  std::string out(size, '\0');
  Check(EVP_DecryptUpdate(ctx.get(), Bytes(out), &written, Bytes(sealed), static_cast<int>(size)));
  // Final compares this expected tag with the computed one and fails on a mismatch, so the tag
  // must be set first. Until then the bytes in out are unverified.
  Check(EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()));
  int tail = 0;
  Check(EVP_DecryptFinal_ex(ctx.get(), Bytes(out) + written, &tail));
  return out;
}

// CTR turns the block cipher into a key stream, so the output is as long as the input and nothing
// is left over for a Final call. The same operation also decrypts.
std::string RawCtr(std::string_view data) {
  Ctx ctx(EVP_CIPHER_CTX_new());
  const std::string counter(16, '\0');
  Check(
      EVP_EncryptInit_ex2(ctx.get(), Fetched("AES-256-CTR"), Bytes(kKey), Bytes(counter), nullptr));
  std::string out(data.size(), '\0');
  int written = 0;
  Check(EVP_EncryptUpdate(ctx.get(), Bytes(out), &written, Bytes(data),
                          static_cast<int>(data.size())));
  return out;
}

const qvcrypt::StreamKey kStreamKey{qvcrypt::StreamKeyKind::kInstallation, std::string(32, 's')};

std::string Content(size_t size) { return std::string(size, 'c'); }

template <typename Fn>
void Bytewise(benchmark::State& state, size_t size, Fn&& fn) {
  for (auto _ : state) benchmark::DoNotOptimize(fn());
  // Seal and open alike are rated by plain size; the extra bytes of the sealed form are not
  // counted.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

// The lambda keeps its own copies of size and fn, since the benchmark runs long after this call
// has returned.
void Register(const std::string& name, size_t size, std::function<std::string()> fn) {
  benchmark::RegisterBenchmark(name.c_str(),
                               [size, fn](benchmark::State& state) { Bytewise(state, size, fn); });
}

// The variable exists for its initialiser: running the lambda is what registers the benchmarks,
// and the value true carries no meaning.
const bool g_registered = [] {
  for (const auto& [label, size] : {std::pair<const char*, size_t>{"1k", 1024},
                                    std::pair<const char*, size_t>{"1m", 1024 * 1024}}) {
    const std::string content = Content(size);
    const std::string rawSealed = RawGcmSeal(content);
    const std::string sealed = qvcrypt::SealStream(content, kStreamKey);
    const std::string l = label;
    Register("stream/ref/seal_" + l, size, [content] { return RawGcmSeal(content); });
    Register("stream/qvcrypt/seal_" + l, size,
             [content] { return qvcrypt::SealStream(content, kStreamKey); });
    Register("stream/ref/open_" + l, size, [rawSealed] { return RawGcmOpen(rawSealed); });
    Register("stream/qvcrypt/open_" + l, size,
             [sealed] { return qvcrypt::OpenStream(sealed, kStreamKey); });
    Register("mode513/ref/" + l, size, [content] { return RawCtr(content); });
    Register("mode513/qvcrypt/" + l, size, [content] { return qvcrypt::Mode513(content, "key"); });
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
