// Small section helpers the account manager's methods share: the first record of a section that
// must hold one, and the replacement of a section by a list of records.
#pragma once

#include "framework/config/qv_ini_plus.h"
#include "framework/types/qv_property.h"
#include "framework/types/qv_property_vector.h"
#include "framework/types/qv_string.h"

namespace acc_mgr {

// Copies the first record of the section into record. A section that is absent or holds no
// record counts as missing: false, with error "there is a lack of interface <section>!".
bool FirstRecord(const QVIniPlus& request, const QVString& section, QVProperty& record,
                 QVString& error);

// The section of packet becomes exactly records (an empty list leaves the packet unchanged when
// onlyWhenFilled is true).
void ReplaceSection(QVIniPlus& packet, const QVString& section, const QVPropertyVector& records,
                    bool onlyWhenFilled);

// The section of packet becomes the one record.
void ReplaceWithRecord(QVIniPlus& packet, const QVString& section, const QVProperty& record);

// Removes every section of the packet but INFO.
void KeepOnlyInfo(QVIniPlus& packet);

}  // namespace acc_mgr
