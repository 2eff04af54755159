/*
 * Runs a C export on native buffers and copies the outcome into Java arrays, so that the export
 * never works on Java memory. The three calls check their output arrays first, then let the body
 * read the inputs and enter the export, and write the outcome back last. Two private exception
 * types carry the early exits: Refusal becomes -9 with a text, while JavaExceptionPending unwinds
 * the C++ frames and leaves the Java exception to the caller.
 */
#include "sdk/jni/jni_calls.h"

#include <algorithm>
#include <array>
#include <vector>

#include "qvsdk/qvsdk.h"

namespace qvsdk_jni {
namespace {

// A Java exception is pending: the wrapper stops and lets it reach the caller.
struct JavaExceptionPending {};
// A parameter that cannot be used: the call is refused with its text.
struct Refusal {
  std::string text;
};

// While an exception is pending, JNI permits only a few calls, so this check follows each call
// that may raise one.
void ThrowIfPending(JNIEnv* env) {
  if (env->ExceptionCheck()) throw JavaExceptionPending{};
}

bool HasLength(JNIEnv* env, jarray array, jsize minimum) {
  if (array == nullptr) return false;
  const jsize length = env->GetArrayLength(array);
  ThrowIfPending(env);
  return length >= minimum;
}

void Require(JNIEnv* env, jarray array, jsize minimum, const char* parameter) {
  if (!HasLength(env, array, minimum)) {
    throw Refusal{std::string("[QVSDK JNI]The parameter ") + parameter +
                  " is missing or shorter than " + std::to_string(minimum) + "."};
  }
}

void WriteBytes(JNIEnv* env, jbyteArray array, const char* bytes, jsize count) {
  env->SetByteArrayRegion(array, 0, count, reinterpret_cast<const jbyte*>(bytes));
  ThrowIfPending(env);
}

void WriteInt(JNIEnv* env, jintArray array, jint value) {
  env->SetIntArrayRegion(array, 0, 1, &value);
  ThrowIfPending(env);
}

void WriteMessage(JNIEnv* env, jbyteArray message, const char* buffer) {
  WriteBytes(env, message, buffer, kMessageSize);
}

// The refusal's text into a usable message array; nothing otherwise.
void ReportRefusal(JNIEnv* env, jbyteArray message, const Refusal& refusal) noexcept {
  try {
    if (!HasLength(env, message, kMessageSize)) return;
    std::array<char, kMessageSize> buffer{};
    // One byte is kept for the zero: a text of 300 bytes is cut to 255.
    const size_t length = std::min<size_t>(refusal.text.size(), kMessageSize - 1);
    std::copy_n(refusal.text.data(), length, buffer.data());
    WriteMessage(env, message, buffer.data());
  } catch (...) {
  }
}

// Gives a buffer of the export back on every way out.
class ExportBuffer {
 public:
  ~ExportBuffer() {
    if (buffer_ != nullptr) {
      char message[kMessageSize] = {};
      // Uses its own message buffer, because FreeBuffer clears the one it is given and would wipe
      // the failure text still to be copied. No JNI call is made here, so a pending Java exception
      // does no harm.
      FreeBuffer(buffer_, message);
    }
  }
  char** address() { return &buffer_; }
  const char* get() const { return buffer_; }

 private:
  char* buffer_ = nullptr;
};

}  // namespace

std::string Inputs::Bytes(jbyteArray array, const char* parameter) const {
  if (array == nullptr)
    throw Refusal{std::string("[QVSDK JNI]The parameter ") + parameter + " is missing."};
  const jsize length = env_->GetArrayLength(array);
  ThrowIfPending(env_);
  std::string bytes(static_cast<size_t>(length), '\0');
  // This copies into the string, so nothing has to be released afterwards. An empty array gives an
  // empty text; only null is refused.
  env_->GetByteArrayRegion(array, 0, length, reinterpret_cast<jbyte*>(bytes.data()));
  ThrowIfPending(env_);
  return bytes;
}

std::string Inputs::Utf(jstring text, const char* parameter) const {
  if (text == nullptr)
    throw Refusal{std::string("[QVSDK JNI]The parameter ") + parameter + " is missing."};
  const char* chars = env_->GetStringUTFChars(text, nullptr);
  if (chars == nullptr) throw JavaExceptionPending{};
  // Modified UTF-8 writes U+0000 as two non-zero bytes, so the first zero byte is the true end of
  // the string.
  std::string copy(chars);
  env_->ReleaseStringUTFChars(text, chars);
  return copy;
}

jint PlainCall(JNIEnv* env, jbyteArray message, const PlainBody& body) noexcept {
  try {
    Require(env, message, kMessageSize, "message");
    char buffer[kMessageSize] = {};
    const jint result = body(Inputs(env), buffer);
    if (result != 0) WriteMessage(env, message, buffer);
    return result;
  } catch (const Refusal& refusal) {
    ReportRefusal(env, message, refusal);
  } catch (...) {
  }
  return kRefused;
}

jint FixedCall(JNIEnv* env, jbyteArray result, jintArray length, jbyteArray message,
               const FixedBody& body) noexcept {
  try {
    Require(env, message, kMessageSize, "message");
    Require(env, result, kResultSize, "result");
    Require(env, length, 1, "length");
    std::vector<char> work(kResultSize, '\0');
    // Cleared before the export runs, so that a failure leaves zeros and a length of 0 instead of
    // an earlier result.
    WriteBytes(env, result, work.data(), kResultSize);
    WriteInt(env, length, 0);
    char buffer[kMessageSize] = {};
    int32_t written = 0;
    const jint code = body(Inputs(env), work.data(), &written, buffer);
    if (code != 0) {
      WriteMessage(env, message, buffer);
      return code;
    }
    // Keeps the copy within the work buffer whatever the export reported: -1 becomes 0 and 70000
    // becomes 65536.
    const jsize count = std::clamp<jsize>(written, 0, kResultSize);
    WriteInt(env, length, count);
    WriteBytes(env, result, work.data(), count);
    return 0;
  } catch (const Refusal& refusal) {
    ReportRefusal(env, message, refusal);
  } catch (...) {
  }
  return kRefused;
}

jbyteArray ReturnedCall(JNIEnv* env, jintArray code, jbyteArray message,
                        const ReturnedBody& body) noexcept {
  try {
    try {
      Require(env, code, 1, "code");
      Require(env, message, kMessageSize, "message");
    } catch (const Refusal& refusal) {
      ReportRefusal(env, message, refusal);
      // The unusable array may be code itself, so it is tested again before -9 is stored.
      if (HasLength(env, code, 1)) WriteInt(env, code, kRefused);
      return env->NewByteArray(0);
    }
    ExportBuffer buffer;
    int32_t length = 0;
    char text[kMessageSize] = {};
    jint result = kRefused;
    try {
      // The body reads its inputs before it enters the export, so a missing input surfaces here,
      // when code is already known to be usable.
      result = body(Inputs(env), buffer.address(), &length, text);
    } catch (const Refusal& refusal) {
      ReportRefusal(env, message, refusal);
      WriteInt(env, code, kRefused);
      return env->NewByteArray(0);
    }
    WriteInt(env, code, result);
    // Result 0 with length 5 gives five bytes; result -9 gives an empty array whatever length
    // holds.
    const jsize count = result == 0 && buffer.get() != nullptr ? std::max<jsize>(length, 0) : 0;
    jbyteArray out = env->NewByteArray(count);
    if (out == nullptr) return nullptr;  // the JVM's OutOfMemoryError is pending
    if (result == 0) {
      if (count > 0) WriteBytes(env, out, buffer.get(), count);
    } else {
      WriteMessage(env, message, text);
    }
    return out;
  } catch (...) {
  }
  return nullptr;
}

}  // namespace qvsdk_jni
