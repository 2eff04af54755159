// InterfaceDefinitions: the look-ups of the field resource database (resource.fld) that the field
// checks and the transforms make: request definitions, a request's interfaces, an interface's
// fields, a field's definition and the transform parameters of an interface. The resource layer
// implements it; tests use a table-backed double.
//
// Rows come back as records keyed by the column names, every value a text. An implementation is
// used from any thread that serves a request, so it must be safe to call concurrently.
#pragma once

#include "framework/config/qv_ini.h"
#include "framework/types/qv_property_vector.h"
#include "framework/types/qv_string.h"

class InterfaceDefinitions {
 public:
  virtual ~InterfaceDefinitions() = default;

  // Rows of sfreqdef whose reqtid is requestId (reqtid, reqnam, clsnam, avlabl, descri, ndsign,
  // ndcert, admini, ndtran, ndlogi, ndcmlg, autcod): 0 when the look-up ran (rows may be empty),
  // 1 without a look-up when requestId is empty.
  virtual int GetRequestDefinition(const QVString& requestId, QVPropertyVector& rows) const = 0;
  // Rows of sfreqitf (reqtid, itfcid, canemp, issing, itfdir) of the request, narrowed to one
  // interface and one direction when those are not empty: 0, or non-zero when requestId is empty
  // or the query fails.
  virtual int GetRequestInterfaces(const QVString& requestId, const QVString& interfaceId,
                                   const QVString& direction, QVPropertyVector& rows) const = 0;
  // Rows of sfitffld (itfcid, fildid, filnam, fldcnm, canemp, fldseq) of the interface, narrowed
  // to one field name when it is not empty: 0, or non-zero when interfaceId is empty or the query
  // fails.
  virtual int GetInterfaceFields(const QVString& interfaceId, const QVString& fieldName,
                                 QVPropertyVector& rows) const = 0;
  // Rows of sfflddef (fildid, chnnam, dtatyp, maxlen, minlen, decnum, descri) of the field id: 0,
  // or non-zero when fieldId is empty or the query fails.
  virtual int GetFieldDefinition(const QVString& fieldId, QVPropertyVector& rows) const = 0;
  // Empties params and fills it with the rows of v_transformparas of the interface (only the row
  // of fieldName when it is not empty), one section per filnam holding the columns filnam,
  // maxlen, minlen, defval, fixval, trstyp, para1 to para5 (NULL as empty text); a later row of
  // one filnam replaces an earlier one. Returns 1.
  virtual int LoadTransformParams(const QVString& interfaceId, const QVString& fieldName,
                                  QVIni& params) const = 0;
};
