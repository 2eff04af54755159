// The three shapes of a JNI wrapper around a C export of QVSDK (qvsdk_jni.cpp), with the checks
// every wrapper makes before it writes into a Java array:
//   plain     the export's result is the method's result;
//   fixed     the result goes into the caller's byte[] (at least 65,536 bytes, its first 65,536
//             zeroed first) and its length into length[0] (an int[] of at least one element);
//   returned  the result code goes into code[0] and the result text comes back as a new byte[]
//             of exactly its length (zero-filled after a failure).
// On a non-zero result the 256-byte message buffer is copied into the caller's message byte[]
// (at least 256 bytes); on success the message array is not touched.
//
// Arrays are checked before anything is written: a null array, or one shorter than its
// minimum, refuses the call with -9 (in code[0] as well when that array is usable) and, when the
// message array is usable, a text naming the parameter; the export is not called. A buffer the
// export hands out is given back through FreeBuffer whatever the result. A JNI call that leaves a
// Java exception pending ends the wrapper at once, everything it holds released, and the
// exception reaches the caller; no C++ exception leaves a wrapper.
//
// Input texts are copied out of the Java arrays (their whole length; a zero byte inside ends the
// text for the export) and strings out of their modified UTF-8 characters.
#pragma once

#include <jni.h>

#include <cstdint>
#include <functional>
#include <string>

namespace qvsdk_jni {

inline constexpr jsize kMessageSize = 256;
inline constexpr jsize kResultSize = 65536;
inline constexpr jint kRefused = -9;

// Reads the inputs of one call; a missing input refuses the call (Refusal).
class Inputs {
 public:
  explicit Inputs(JNIEnv* env) : env_(env) {}
  // The array's bytes, all of them.
  std::string Bytes(jbyteArray array, const char* parameter) const;
  std::string Utf(jstring text, const char* parameter) const;

 private:
  JNIEnv* env_;
};

using PlainBody = std::function<int32_t(const Inputs&, char* message)>;
using FixedBody = std::function<int32_t(const Inputs&, char* work, int32_t* length, char* message)>;
using ReturnedBody =
    std::function<int32_t(const Inputs&, char** buffer, int32_t* length, char* message)>;

jint PlainCall(JNIEnv* env, jbyteArray message, const PlainBody& body) noexcept;
jint FixedCall(JNIEnv* env, jbyteArray result, jintArray length, jbyteArray message,
               const FixedBody& body) noexcept;
jbyteArray ReturnedCall(JNIEnv* env, jintArray code, jbyteArray message,
                        const ReturnedBody& body) noexcept;

}  // namespace qvsdk_jni
