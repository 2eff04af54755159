// The customer draft transactions (NTCUSTRS, NTMCHTRS): a paged query over a date range whose
// returned records of the code types "PBSH" and "PCSH" carry the branch code in front of TRSACC.
#pragma once

#include "framework/types/qv_property_vector.h"

// For each record whose CODTPY is exactly "PBSH" or "PCSH" and whose TRSACC holds at least 2
// bytes: BBKNBR := its first 2 bytes, TRSACC := the rest. Every record leaves with CODTPY, a
// PBSH or PCSH record with TRSACC (empty where the host sent none).
void SplitBranchFromTrsAcc(QVPropertyVector& records);
