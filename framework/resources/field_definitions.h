// Request and field definitions of resource.fld: a request's definition (sfreqdef), its
// interfaces (sfreqitf), an interface's fields (sfitffld), a field's definition (sfflddef) and
// the transform parameters of an interface (v_transformparas). Each row becomes a QVProperty keyed
// by the column names as SQLite reports them, appended in database order to the caller's table.
// A NULL value is an empty value in the transform parameters and an absent key elsewhere. Every
// key argument is a bound parameter.
//
// Results of the four queries with one: 0 done (rows, possibly none, appended), 1 the key
// argument is empty, 2 no connection to resource.fld, 3 the statement cannot be prepared, 4 an
// argument cannot be bound. Only the transform parameters run the set-up of the resource
// databases (whose failures pass through); the others rely on a set-up already run.
//
// Threads: the queries run on the calling thread's own connection and keep no state.
#pragma once

#include <string>

#include "framework/config/qv_ini.h"
#include "framework/types/qv_property_vector.h"

// Empties table, then appends the parameters of the interface (and of one file name when given).
void QueryTransformParams(const std::string& interfaceId, const std::string& fileName,
                          QVPropertyVector& table);
int QueryRequestDefinition(const std::string& requestId, QVPropertyVector& table);
int QueryRequestInterfaces(const std::string& requestId, const std::string& interfaceId,
                           const std::string& direction, QVPropertyVector& table);
int QueryInterfaceFields(const std::string& interfaceId, const std::string& fileName,
                         QVPropertyVector& table);
int QueryFieldDefinition(const std::string& fieldId, QVPropertyVector& table);

// The facade.
// Empties params, then one section per record named by its filnam (a later one replaces an
// earlier one); always 1.
int LoadTransformParams(const std::string& interfaceId, const std::string& fileName, QVIni& params);
int GetRequestDefinition(const std::string& requestId, QVPropertyVector& table);
int GetRequestInterfaces(const std::string& requestId, const std::string& interfaceId,
                         const std::string& direction, QVPropertyVector& table);
int GetInterfaceFields(const std::string& interfaceId, const std::string& fileName,
                       QVPropertyVector& table);
int GetFieldDefinition(const std::string& fieldId, QVPropertyVector& table);
