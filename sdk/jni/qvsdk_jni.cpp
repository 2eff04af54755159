// The native methods of com.zrt.qvsdk.QvSdkJni: one JNI function per C export (the method name is
// the export's name followed by "0"), each a thin wrapper of one of the shapes of jni_calls.h.
// The JVM binds them by name; libQVSDK.so's version script exports them.
#include <jni.h>

#include <string>

#include "qvsdk/qvsdk.h"
#include "sdk/jni/jni_calls.h"

// The JVM finds a native method by this composed name, so package, class and method must match the
// Java declaration exactly: Login0 becomes Java_com_zrt_qvsdk_QvSdkJni_Login0.
#define QVSDK_JNI(type, name) extern "C" JNIEXPORT type JNICALL Java_com_zrt_qvsdk_QvSdkJni_##name

using qvsdk_jni::FixedCall;
using qvsdk_jni::Inputs;
using qvsdk_jni::PlainCall;
using qvsdk_jni::ReturnedCall;

namespace {

// The narrowing loses nothing: the texts measured here are copies of Java arrays, whose length is
// itself a 32-bit jsize.
int32_t Length(const std::string& text) { return static_cast<int32_t>(text.size()); }

// A returned-result export that takes one input text.
using OneTextExport = int32_t (*)(const char*, char**, int32_t*, char*);

// ReturnedCall checks code and message first and only then runs the lambda, which copies the input
// and enters the export. The lambda runs before ReturnedCall returns, so its captured references
// stay valid.
jbyteArray ReturnedOfOne(JNIEnv* env, OneTextExport entry, jbyteArray text, jintArray code,
                         jbyteArray message) {
  return ReturnedCall(env, code, message,
                      [&](const Inputs& in, char** buffer, int32_t* length, char* msg) {
                        // A named string, so that the copy lives until the export has returned. A
                        // null array throws Refusal here, before the export is entered, and
                        // ReturnedCall turns it into -9 in code[0] and an empty array.
                        const std::string input = in.Bytes(text, "text");
                        return entry(input.c_str(), buffer, length, msg);
                      });
}

// A fixed-result export that takes one input text.
using OneTextFixedExport = int32_t (*)(const char*, char*, int32_t*, char*);

// FixedCall clears result and length before it runs the lambda, so when a null text is refused
// those two arrays are already zeroed.
jint FixedOfOne(JNIEnv* env, OneTextFixedExport entry, jbyteArray text, jbyteArray result,
                jintArray length, jbyteArray message) {
  return FixedCall(env, result, length, message,
                   [&](const Inputs& in, char* work, int32_t* written, char* msg) {
                     const std::string input = in.Bytes(text, "text");
                     return entry(input.c_str(), work, written, msg);
                   });
}

// A plain export that takes a text and its length in bytes.
using TextLengthExport = int32_t (*)(const char*, int32_t, char*);

jint PlainOfTextAndLength(JNIEnv* env, TextLengthExport entry, jbyteArray text,
                          jbyteArray message) {
  return PlainCall(env, message, [&](const Inputs& in, char* msg) {
    const std::string input = in.Bytes(text, "text");
    // The length counts each byte of the Java array, zero bytes included, where strlen on the same
    // pointer would stop at the first zero.
    return entry(input.c_str(), Length(input), msg);
  });
}

// A plain export that takes two texts.
using TwoTextExport = int32_t (*)(const char*, const char*, char*);

jint PlainOfTwoTexts(JNIEnv* env, TwoTextExport entry, jbyteArray text1, jbyteArray text2,
                     jbyteArray message) {
  return PlainCall(env, message, [&](const Inputs& in, char* msg) {
    // Read in this order, so when both arrays are null the message names text1.
    const std::string first = in.Bytes(text1, "text1");
    const std::string second = in.Bytes(text2, "text2");
    return entry(first.c_str(), second.c_str(), msg);
  });
}

using StatusExport = int32_t (*)(char*);

jint PlainStatus(JNIEnv* env, StatusExport entry, jbyteArray message) {
  // There is no input to read, so message is the only parameter that can be refused.
  return PlainCall(env, message, [&](const Inputs&, char* msg) { return entry(msg); });
}

}  // namespace

// The methods that differ only in the export they wrap.
#define QVSDK_JNI_RETURNED_OF_ONE(name)                                         \
  QVSDK_JNI(jbyteArray, name##0)                                                \
  (JNIEnv * env, jclass, jbyteArray text, jintArray code, jbyteArray message) { \
    return ReturnedOfOne(env, &name, text, code, message);                      \
  }
// Pastes 0 onto the export's name for the method and takes the address of the plain name: ListMode
// defines ListMode0, which calls ListMode. An export whose signature differs from
// OneTextFixedExport does not compile here.
#define QVSDK_JNI_FIXED_OF_ONE(name)                                           \
  QVSDK_JNI(jint, name##0)                                                     \
  (JNIEnv * env, jclass, jbyteArray text, jbyteArray result, jintArray length, \
   jbyteArray message) {                                                       \
    return FixedOfOne(env, &name, text, result, length, message);              \
  }

QVSDK_JNI(jint, Login0)(JNIEnv* env, jclass, jbyteArray text, jbyteArray message) {
  return PlainOfTextAndLength(env, &Login, text, message);
}

QVSDK_JNI(jint, Logout0)(JNIEnv* env, jclass, jbyteArray message) {
  return PlainStatus(env, &Logout, message);
}

QVSDK_JNI(jint, GetAccInfo0)
(JNIEnv* env, jclass, jbyteArray text1, jbyteArray text2, jbyteArray result, jintArray length,
 jbyteArray message) {
  // FixedOfOne reads a single text, so the lambda is written out for the two inputs. Both copies
  // must live until GetAccInfo returns.
  return FixedCall(env, result, length, message,
                   [&](const Inputs& in, char* work, int32_t* written, char* msg) {
                     const std::string branch = in.Bytes(text1, "text1");
                     const std::string account = in.Bytes(text2, "text2");
                     return GetAccInfo(branch.c_str(), account.c_str(), work, written, msg);
                   });
}

// Defines GetAccInfoA0, which returns a new array and puts its code in code[0], whereas
// GetAccInfo0 fills the caller's array and returns the code itself.
QVSDK_JNI_RETURNED_OF_ONE(GetAccInfoA)

QVSDK_JNI(jbyteArray, GetTransInfo0)
(JNIEnv* env, jclass, jbyteArray text1, jbyteArray text2, jstring text3, jstring text4,
 jintArray code, jbyteArray message) {
  return ReturnedCall(env, code, message,
                      [&](const Inputs& in, char** buffer, int32_t* length, char* msg) {
                        const std::string branch = in.Bytes(text1, "text1");
                        const std::string account = in.Bytes(text2, "text2");
                        // The dates come as Java strings, not byte arrays. ASCII characters are
                        // the same single bytes in modified UTF-8, so the export receives them
                        // unchanged.
                        const std::string begin = in.Utf(text3, "text3");
                        const std::string end = in.Utf(text4, "text4");
                        return GetTransInfo(branch.c_str(), account.c_str(), begin.c_str(),
                                            end.c_str(), buffer, length, msg);
                      });
}

QVSDK_JNI_RETURNED_OF_ONE(GetTransInfoA)

QVSDK_JNI_FIXED_OF_ONE(ListMode)

QVSDK_JNI_FIXED_OF_ONE(ListAccount)

QVSDK_JNI(jbyteArray, Payment0)
(JNIEnv* env, jclass, jbyteArray text1, jbyteArray text2, jintArray code, jbyteArray message) {
  return ReturnedCall(env, code, message,
                      [&](const Inputs& in, char** buffer, int32_t* length, char* msg) {
                        const std::string arguments = in.Bytes(text1, "text1");
                        const std::string records = in.Bytes(text2, "text2");
                        // records goes without its length, so it ends at its first zero byte,
                        // unlike the text of DirectPayment0, which is passed with its byte count.
                        return Payment(arguments.c_str(), records.c_str(), buffer, length, msg);
                      });
}

QVSDK_JNI(jint, DirectPayment0)(JNIEnv* env, jclass, jbyteArray text, jbyteArray message) {
  return PlainOfTextAndLength(env, &DirectPayment, text, message);
}

QVSDK_JNI(jint, DirectGroupPayment0)(JNIEnv* env, jclass, jbyteArray text, jbyteArray message) {
  return PlainOfTextAndLength(env, &DirectGroupPayment, text, message);
}

QVSDK_JNI_RETURNED_OF_ONE(GetPaymentInfo)

QVSDK_JNI_FIXED_OF_ONE(QueryAgentList)

QVSDK_JNI(jint, AgentRequest0)
(JNIEnv* env, jclass, jbyteArray text1, jbyteArray text2, jbyteArray message) {
  // text1 becomes the export's arguments and text2 its detail records; both have the same type, so
  // the compiler would not notice a swap.
  return PlainOfTwoTexts(env, &AgentRequest, text1, text2, message);
}

QVSDK_JNI_RETURNED_OF_ONE(GetAgentInfo)

QVSDK_JNI_RETURNED_OF_ONE(GetAgentDetail)

QVSDK_JNI_RETURNED_OF_ONE(GetOrderStatus)

QVSDK_JNI(jint, GetNewNotice0)
(JNIEnv* env, jclass, jbyteArray result, jintArray length, jbyteArray message) {
  // The lambda ignores its Inputs, so only the three output arrays can cause a refusal.
  return FixedCall(env, result, length, message,
                   [&](const Inputs&, char* work, int32_t* written, char* msg) {
                     return GetNewNotice(work, written, msg);
                   });
}

QVSDK_JNI_RETURNED_OF_ONE(GetSysInfo)

QVSDK_JNI(jint, SetAlive0)(JNIEnv* env, jclass, jbyteArray message) {
  return PlainStatus(env, &SetAlive, message);
}

QVSDK_JNI(jint, VerifySignature0)
(JNIEnv* env, jclass, jbyteArray text1, jbyteArray text2, jbyteArray message) {
  // The order matters here too: text1 is the source data and text2 the arguments that go with it.
  return PlainOfTwoTexts(env, &VerifySignature, text1, text2, message);
}

QVSDK_JNI(jint, SetConfig0)(JNIEnv* env, jclass, jint type, jbyteArray message) {
  // type is passed by value, so there is nothing to copy and only message is checked.
  return PlainCall(env, message, [&](const Inputs&, char* msg) { return SetConfig(type, msg); });
}

QVSDK_JNI(jbyteArray, XmlComm0)
(JNIEnv* env, jclass, jbyteArray request, jintArray code, jbyteArray message) {
  // Works as the macro-made methods do. A null request is refused under the name "text", because
  // ReturnedOfOne supplies the parameter name.
  return ReturnedOfOne(env, &XmlComm, request, code, message);
}
