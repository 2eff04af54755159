// The host steps of the account dialogs: one request record sent through the module's QVCom
// binding with a host-call mode, the reply read from its first record; and the contact texts
// that the code requests show.
// Failures travel as the binding's TException. The dialog's thread only.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "framework/config/qv_ini_plus.h"

namespace base {

using HostFields = std::vector<std::pair<std::string, std::string>>;

// Host-call modes.
inline constexpr int32_t kModeLoggedIn = 2002;
inline constexpr int32_t kModeContactQuery = 2021;
inline constexpr int32_t kModeCodeCheck = 2022;
inline constexpr int32_t kModeUserInit = 2023;

// A fresh packet holding one record of the fields (in order) in section, exchanged as
// transaction; the reply packet.
QVIniPlus HostStep(int32_t mode, const std::string& transaction, const std::string& section,
                   const HostFields& fields);
// The same in the older record form (the password and login name changes), reply unread.
void HostRecordStep(int32_t mode, const std::string& transaction, const std::string& section,
                    const HostFields& fields);

// The blank-trimmed mobile number cut to its last four characters (shorter ones stay whole).
std::string MobileTail(const std::string& mobile);

}  // namespace base
