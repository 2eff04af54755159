// The helpers the business managers share around their host calls: the check that a request
// holds the sections a function needs, the pass-through of a request to the host that keeps only
// the reply's defined output interfaces, and the small record operations on replies (fields
// removed, failed results marked, unique values checked, leading zeros stripped).
//
// Packets are read as the managers read them: where an operation reads a section through the
// packet's section access or a field through a record's element access, an absent section or
// field is added empty and stays in the caller's packet (the callers rely on that).
//
// Name lists: CheckInterfaces splits at "; " (empty pieces dropped); RemoveFields at " ;" with
// every piece kept, untrimmed; StripLeadingZeros at " ;" with empty pieces dropped.
//
// Results: error texts are written only on failure; nothing here raises except through the
// wrappers, which already turn every failure into text.
//
// Threads: no state of their own; the pass-through shares the wrappers' process-wide TQVCom and
// the installed interface definitions (hostcall/host_call_definitions.h).
#pragma once

#include "framework/config/qv_ini_plus.h"
#include "framework/types/qv_property_vector.h"
#include "framework/types/qv_string.h"

// Separator of CheckInterfaces' section list, e.g. "NTOPRMODX; NTOPRBRGX; NTOPRBRGX1".
inline constexpr char kInterfaceListSeparator[] = "; ";
// Separator of the field name lists of RemoveFields and StripLeadingZeros.
inline constexpr char kFieldListSeparator[] = " ;";

// Result status fields of a reply record.
inline constexpr char kRequestStatusField[] = "REQSTS";
inline constexpr char kErrorTextField[] = "ERRTXT";
inline constexpr char kReturnFlagField[] = "RTNFLG";

// The error text of a missing section.
QVString MissingInterfaceMessage(const QVString& section);

// True when every section of the list is in the request (an empty list passes); otherwise the
// error text names the first missing one ("there is a lack of interface " name "!") and the
// result is false. The managers answer -3 then.
bool CheckInterfaces(const QVIniPlus& request, const QVString& sections, QVString& error);

// EasyComm (code, request, reply, check) into error; -1 when it reports a failure, otherwise the
// reply is narrowed to the code's output interfaces (FilterOutputInterfaces, whose false leaves
// the reply as the host sent it) and the result is 0.
int PassThrough(const QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error,
                bool check);
// As PassThrough through EasyCommPaged (section, keyField, no second key field).
int PassThroughPaged(const QVString& code, QVIniPlus& request, QVIniPlus& reply, QVString& error,
                     const QVString& section, const QVString& keyField, bool check);

// Rebuilds the reply from the output interfaces of the code (rows of direction "O", in row
// order): each row's itfcid section receives the reply's records of that name (twice for a name
// listed twice) and is present even when empty; every other section goes. False, reply
// untouched, when the look-up fails or finds no row.
bool FilterOutputInterfaces(const QVString& code, QVIniPlus& reply);

// Erases every listed field from every record of the section.
void RemoveFields(QVIniPlus& packet, const QVString& section, const QVString& fields);

// Each record of the section whose REQSTS is empty and whose ERRTXT is not gets REQSTS "FIN" and
// RTNFLG "F". ERRTXT is read only when REQSTS is empty.
void MarkFailedResults(QVIniPlus& reply, const QVString& section);

// True when no two records of the section hold the same value of the field (compared byte for
// byte; a missing field reads, and is added, as empty text); otherwise error is "SDKCM03" and the
// result false.
bool CheckUniqueField(QVIniPlus& request, const QVString& section, const QVString& field,
                      QVString& error);

// For each record and each listed field: the value without its leading "0" characters, "0" when
// nothing is left (a missing field becomes "0"). "0.50" becomes ".50".
void StripLeadingZeros(QVPropertyVector& records, const QVString& fields);
