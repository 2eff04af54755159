// The request engine's entry points to the module's table of field-definition files (g_mapFlddef,
// framework/config/field_definition_table.h), which the QVCom binding's reply completion reads
// too: the login refresh empties the table and fills it again for both.
#pragma once

// Loads the files of the property folder of g_SysInfo that exist and are not loaded yet into
// g_mapFlddef, each read by g_SysProperty->LoadEncryptIni (which logs the failure and raises
// QVFR040). TException "[LoadFieldDefinitionFiles] module not started." when those objects do
// not exist.
void LoadFieldDefinitionFiles();
// Empties g_mapFlddef; a reader's snapshot keeps its tables.
void ClearFieldDefinitionFiles();
