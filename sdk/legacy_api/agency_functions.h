// The fixed-argument agency functions of the C interface (legacy_road.h gives their skeleton):
//   QueryAgentList  BUSCOD -> one record: transaction type -> display name (caller's array)
//   AgentRequest    summary record and detail table -> a checked and submitted batch; no result
//   GetAgentInfo    criteria record -> the requests, with C_TRSTYP and C_CCYNBR (table text)
//   GetAgentDetail  REQNBR -> the request's records, with CLTNAM and ERRDSP (table text)
#pragma once

int QueryAgentListImpl(const char* arguments, char* array, int* length, char* message);
int AgentRequestImpl(const char* arguments, const char* details, char* message);
int GetAgentInfoImpl(const char* arguments, char** result, int* length, char* message);
int GetAgentDetailImpl(const char* arguments, char** result, int* length, char* message);
