/*
 * Builds a request packet from name and value pairs, exchanges it through the module's QVCom
 * binding, and prepares contact text.
 */
#include "base/dialogs/host_steps.h"

#include "base/engine_objects.h"
#include "framework/bindings/t_qv_com.h"
#include "framework/config/t_ini_plus.h"
#include "framework/types/str_util.h"

namespace base {

QVIniPlus HostStep(int32_t mode, const std::string& transaction, const std::string& section,
                   const HostFields& fields) {
  QVIniPlus request;
  // Index 0 puts each field into the same first record of the section.
  for (const auto& [name, value] : fields) request.PutField(section, name, value, 0);
  QVIniPlus reply;
  Com().Comm(mode, QVString(transaction), request, reply);
  return reply;
}

void HostRecordStep(int32_t mode, const std::string& transaction, const std::string& section,
                    const HostFields& fields) {
  TIniPlus request;
  for (const auto& [name, value] : fields) request.PutField(section, name, value, 0);
  TIniPlus reply;
  Com().Comm(mode, transaction, request, reply);
}

std::string MobileTail(const std::string& mobile) {
  const std::string trimmed = StrUtil::Trim(mobile);
  // "5550012345" has 10 characters, so the cut starts at 6 and gives "2345". Without the size test
  // a shorter text would make the unsigned subtraction wrap and substr throw.
  return trimmed.size() > 4 ? trimmed.substr(trimmed.size() - 4) : trimmed;
}

}  // namespace base
