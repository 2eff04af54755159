// XmlComm's body: one request packet in XML in, one response packet in XML out.
//
// Road of one call (XmlCommImpl):
//   1. the module's readiness check (without the login requirement) is the caller's: the export
//      runs it first and calls XmlCommImpl only when it passed;
//   2. the text is parsed (ParseRequestXml) into the request and its encoding code; the reader
//      checks the INFO section (FUNNAM not blank, DATTYP "0", "1" or "2");
//   3. by INFO.DATTYP (byte for byte):
//      "0" / "1": the first SUMMARY record and the DETAIL records go to the fixed-argument
//                 function named by FUNNAM (CallLegacyFunction); its record becomes the response's
//                 first SUMMARY record and its table the DETAIL section;
//      "2":       the request definition engine runs the request when it has a flow file for
//                 FUNNAM (request_flow_engine.h); otherwise the business registry's manager of
//                 FUNNAM, or DefaultBusiness for a name no manager serves, executes it;
//   4. the response's first INFO record becomes the request's first INFO record plus RETCOD (the
//      processor's result as decimal text) and ERRMSG (its error text, translated);
//   5. the response is written in the layout DATTYP selects and in the request's encoding
//      (PacketToXml) into a new module-owned buffer.
//
// Results: 0 when a response was produced (*result and *resultLength set; the caller releases
// the buffer with the module's FreeBuffer, delete[]); -9 when none exists: the text is not a
// valid request packet, a TException ended the processing, or no memory was left for the
// response; the failure's text is then in the message buffer and *resultLength is not written.
//
// The message buffer is the caller's 256-byte buffer (kMessageBufferSize): it receives at most
// 255 bytes and a zero, cut on a character boundary; ERRMSG always carries the whole text.
//
// Only TException is caught; the export catches everything else. Threads: any number of calls
// may run at once, each on the calling thread's store container and login; the shared tables
// they reach (business registry, transform registry, error catalogue, frequency guards) are
// guarded.
#pragma once

#include "framework/config/qv_ini_plus.h"
#include "framework/types/qv_property.h"
#include "framework/types/qv_property_vector.h"
#include "framework/types/qv_string.h"

int XmlCommImpl(const char* request, char** result, int* resultLength, char* message);

// The same body with the message as text (no 256-byte bound), for callers inside the module.
int XmlCommImpl(const char* request, char** result, int* resultLength, QVString& message);

// The fixed-argument function of the name, reached with a record and a table in place of its
// fixed arguments: the record goes in as property-list text (" ;" between key=value items), the
// table as table text (one record text per line, CR LF after each); both are emptied; on a 0
// result with output, the output is read back into the record or the table as the function's
// row says (legacy_functions.h). error receives the function's message text, whatever the
// result. An unknown name (compared byte for byte) gives -9 and the translated SDK0039.
int CallLegacyFunction(const QVString& name, QVProperty& record, QVPropertyVector& table,
                       QVString& error);
