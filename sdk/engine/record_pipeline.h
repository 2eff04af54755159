// The record checks and the step pipeline of a definition-driven request.
//
// Input side (before the host call): CheckInputRecords checks the request against the
// definition's input interfaces (presence, record counts), keeps only the declared interfaces and
// files each under its host name (ITFCID); then every section runs through ProcessInputSection:
// per record defaults (first pass), value checks (before transform), transforms, defaults, required
// fields, field formats, number conversions to host texts, value checks; then the unique-value
// check of the section. A failing step in a section of two or more records is reported with the
// record's position.
//
// Output side (after the host call): ProcessOutputInterfaces runs defaults, transforms and the
// number conversions back to decimal texts over the replies of the visible output interfaces,
// removes the invisible fields and files the sections under their public names (ITFNAM).
//
// The definition is shared and only read: a field's definition item is looked up, never added.
// Threads: the request's thread; no lock of its own.
#pragma once

#include "framework/config/qv_ini_plus.h"
#include "framework/types/qv_string.h"
#include "sdk/definitions/request_definition.h"
#include "sdk/engine/engine_environment.h"
#include "sdk/engine/number_conversions.h"

// The field format map of a section: the pairs of the section of that name in the first
// field-definition file (g_mapFlddef, in path order) that has it; false when none has it.
bool FindFieldFormats(const QVString& section, FieldFormatMap& formats);

// False with "QVCN042  ;", "QVCN043  ;" or "QVCN067  ;" texts; the request unchanged then.
// Otherwise the request holds exactly the declared interfaces it contained, under their ITFCID.
bool CheckInterfaceRecords(QVIniPlus& request, const DefinitionItemList& interfaces,
                           QVString& error);

bool ProcessInputSection(const EngineEnvironment& environment, QVIniPlus& request,
                         const QVString& section, const InterfaceDefinition& definition,
                         const FieldFormatMap& formats, QVString& error);

// False with the error text set at the first refusal.
bool CheckInputRecords(const EngineEnvironment& environment, QVIniPlus& request,
                       const RequestDefinition& definition, QVString& error);

// Raises TException with a failing step's text; the output then keeps the changes made so far.
void ProcessOutputInterfaces(const EngineEnvironment& environment, QVIniPlus& output,
                             const RequestDefinition& definition);
