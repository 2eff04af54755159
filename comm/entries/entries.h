// The library's entries, one per ordinal of qvcom/qvcom_ordinals.h; ordinal_table.cpp maps the
// numbers to them. Each is a thin adaptor with one guard (entry_guard.h) over the layers below.
#pragma once

#include <cstdint>

namespace qvcom::entries {

// State and buffers (state_entries.cpp).
int32_t InitCom(void* cryptoModule, int32_t certificateLogin, const char* params, char* error);
void UninitCom();
int32_t FreeComBuffer(char* buffer);
int32_t FreeComBufferArray(char** buffers, int32_t count);
int32_t GetSpeed();
// Takes the calling thread's lock, and the main thread's, itself. It must therefore stay outside
// RunFlagExport, whose lock is already held while a body runs and is not recursive.
int32_t InitThreadGlobalData(uint32_t mainThreadId, char* error);

// The connection test, server time, properties and files (host_entries.cpp); the protected
// text and fixed-width calls (call_entries.cpp); the certificate calls (certificate_entries.cpp).
int32_t TestCom(const char* data, int32_t length, char* error);
int32_t GetSvrDateTime(int64_t* serverTime);
int32_t GetSvrDateTimeParts(int32_t* year, int32_t* month, int32_t* day, int32_t* hour,
                            int32_t* minute, int32_t* second);
int32_t GetSvrProperties(const char* name, char** text, char* error);
int32_t GetSvrFile(const char* fileName, char** content, uint32_t* length, int32_t convert,
                   char* error);
// Returns 1 for success and 0 for failure, like the other entries run by RunFlagExport. The error
// buffer needs 256 bytes: up to 255 of text and the zero byte. With a null error the text goes to
// the calling thread's fallback buffer.
int32_t Com(int32_t mode, const char* interfaceName, const char* data, int32_t length, char** reply,
            uint32_t* replyLength, char* error);
int32_t GetCert(const char* name, char** certificate, uint32_t* length, char* error);
int32_t CertLogin(const char* name, const char* data, int32_t length, const char* request,
                  char** reply, char* error);
int32_t SetCertRelation(const char* name, const char* data, int32_t length, const char* request,
                        char** reply, char* error);
// The two lengths sit differently: `length` follows its data, but `renewalLength` comes before the
// renewalRequest that it measures. Swapping them compiles without a warning, as both are int32_t.
int32_t RenewCert(const char* name, const char* data, int32_t length, int32_t renewalLength,
                  const char* renewalRequest, char* error);
// Has no reply parameter, so only success or failure comes back.
int32_t SendCom(int32_t mode, const char* first, const char* second, char* error);
// Unlike Com, a null error buffer gets no text at all, not even in the fallback buffer; CommBinary
// follows the same rule.
int32_t Comm(int32_t mode, const char* interfaceName, const char* request, char** reply,
             char* error, int32_t markerFlag);
// The length is not read. A null `text` makes the call do nothing; otherwise *text is null when
// there is no result.
void DataToProperty(const char* data, int32_t length, const char* interfaceName, char** text);
int32_t PrepareDownloadList(char* error);
int32_t CofaceCom(int32_t mode, const char* interfaceName, const char* request, const char* prefix,
                  char** reply, char* error);
int32_t CommString(int32_t mode, const char* interfaceName, const char* text, char** reply,
                   uint32_t* replyLength, char* error);
int32_t ReadSvrFiles(const char* names, char*** contents, char* error);
// Takes data and length like the other certificate calls, but reads neither, so null and 0 will
// do.
int32_t NeedRenewCert(const char* name, const char* data, int32_t length, char* result,
                      char* error);
int32_t GetDoubleCert(const char* name, char** signCert, int32_t* signLength, char** encCert,
                      uint32_t* encLength, char** encKey, int32_t* keyLength, char* error);
int32_t GetServerPublickey(char** key, uint32_t* length, char* error);
int32_t CommBinary(int32_t mode, const char* interfaceName, const char* request, char** reply,
                   char* error, int32_t markerFlag, int32_t base64);

// HTTP (http_entries.cpp).
int32_t HttpRequest(int32_t https, int32_t verb, const char* proxy, const char* host,
                    const char* port, const char* path, const char* data, int32_t length,
                    char** reply, uint32_t* replyLength);
// Has an error buffer with the fallback rule, which HttpRequest and RequestUrl lack; those two
// report through their return code and the reply.
int32_t HttpCom(int32_t verb, const char* proxy, const char* host, const char* path,
                const char* data, int32_t length, char** reply, uint32_t* replyLength, char* error);
int32_t RequestUrl(const char* url, const char* proxy, char** reply);

}  // namespace qvcom::entries
