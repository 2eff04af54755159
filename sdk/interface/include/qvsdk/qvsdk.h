/* The C interface of QVSDK (libQVSDK.so): the 26 exports that an application loads by name.
 *
 * Conventions of every export but TraceLog:
 * - The result is 0 on success; any other value is a failure: -9 the module could not be
 *   started, the call failed or the function is not served; -4 no user logged in; -5 the call
 *   frequency was exceeded; -3 a required section, field or definition is missing; other values
 *   come from the base module QVBase unchanged.
 * - msg is the caller's buffer of QVSDK_MESSAGE_SIZE (256) bytes. On return it holds the empty
 *   text after success and the translated failure text otherwise, at most 255 bytes (cut on a
 *   character boundary of the active code page) and a zero byte. The module never frees it.
 * - A text the module returns through a char** result pointer is a module-owned array of length
 *   + 1 bytes ending with a zero byte; its length without the zero goes through the int32_t*
 *   result length. Give it back through FreeBuffer of this module; nothing else may free it.
 *   Result pointer and length are written only on success.
 * - The functions that take a caller's result array (GetAccInfo, ListMode, ListAccount,
 *   QueryAgentList, GetNewNotice) expect QVSDK_RESULT_ARRAY_SIZE (65,536) bytes; a result that
 *   does not fit is refused with -9 and a message, never cut.
 * - No exception leaves an export; any failure inside becomes -9 with a message.
 * - Text arguments are zero-terminated 8-bit texts in the active ANSI code page, except Init's
 *   application name and the payment records of DirectPayment and DirectGroupPayment, which are
 *   taken by the length passed beside them.
 *
 * Init's application name consists of ASCII letters, digits and underscores only (another name
 * is refused with -9); a null name or a length of 0 or less keeps the remembered name ("QvSdk"
 * at load). Any export that checks readiness starts the module when Init was not called.
 *
 * Threads: every export may be called on any thread; a thread other than the one that logged in
 * joins the login with Login (LGNTYP "-2") before its other calls.
 */
#ifndef QVSDK_QVSDK_H_
#define QVSDK_QVSDK_H_

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define QVSDK_MESSAGE_SIZE 256
#define QVSDK_TRACE_SIZE 200
#define QVSDK_RESULT_ARRAY_SIZE 65536

int32_t Init(const char* appName, int32_t length, char* msg);
int32_t Login(const char* parameters, int32_t length, char* msg);
int32_t Logout(char* msg);
int32_t GetAccInfo(const char* branchName, const char* accountNumber, char* resultArray,
                   int32_t* resultLength, char* msg);
int32_t GetAccInfoA(const char* arguments, char** result, int32_t* resultLength, char* msg);
int32_t GetTransInfo(const char* branchName, const char* accountNumber, const char* beginDate,
                     const char* endDate, char** result, int32_t* resultLength, char* msg);
int32_t GetTransInfoA(const char* arguments, char** result, int32_t* resultLength, char* msg);
int32_t ListMode(const char* arguments, char* resultArray, int32_t* resultLength, char* msg);
int32_t ListAccount(const char* arguments, char* resultArray, int32_t* resultLength, char* msg);
int32_t Payment(const char* arguments, const char* records, char** result,
                int32_t* resultLength, char* msg);
int32_t DirectPayment(const char* records, int32_t length, char* msg);
int32_t DirectGroupPayment(const char* records, int32_t length, char* msg);
int32_t GetPaymentInfo(const char* arguments, char** result, int32_t* resultLength, char* msg);
int32_t QueryAgentList(const char* arguments, char* resultArray, int32_t* resultLength,
                       char* msg);
int32_t AgentRequest(const char* arguments, const char* detailRecords, char* msg);
int32_t GetAgentInfo(const char* arguments, char** result, int32_t* resultLength, char* msg);
int32_t GetAgentDetail(const char* arguments, char** result, int32_t* resultLength, char* msg);
int32_t GetOrderStatus(const char* arguments, char** result, int32_t* resultLength, char* msg);
int32_t GetNewNotice(char* resultArray, int32_t* resultLength, char* msg);
int32_t VerifySignature(const char* sourceData, const char* arguments, char* msg);
int32_t GetSysInfo(const char* arguments, char** result, int32_t* resultLength, char* msg);
int32_t SetAlive(char* msg);
int32_t SetConfig(int32_t type, char* msg);
int32_t FreeBuffer(char* buffer, char* msg);
int32_t XmlComm(const char* request, char** result, int32_t* resultLength, char* msg);
/* Writes the module's and QVBase's trace texts (joined by " ;"), at most 199 bytes and a zero
 * byte, into a caller's buffer of QVSDK_TRACE_SIZE bytes; before the module has started, the
 * module's own text alone. -9 for a null buffer. */
int32_t TraceLog(char* traceBuffer);

/* Pointer types of the exports, for callers that bind them by name. */
typedef int32_t (*QvSdkInitFn)(const char*, int32_t, char*);
typedef int32_t (*QvSdkXmlCommFn)(const char*, char**, int32_t*, char*);
typedef int32_t (*QvSdkFreeBufferFn)(char*, char*);
typedef int32_t (*QvSdkTraceLogFn)(char*);
typedef int32_t (*QvSdkStatusFn)(char*);

#ifdef __cplusplus
}
#endif

#endif /* QVSDK_QVSDK_H_ */
