/*
 * Stores one flag through GDM; Init sets it to false.
 */
#include "framework/system/t_busi_info.h"

#include "framework/bindings/gdm.h"

void TBusiInfo::Init() { SetEncryptLocal(false); }

void TBusiInfo::SetEncryptLocal(bool value) {
  GDM::SetBool(busi_info_keys::kEncryptLocal, value ? 1 : 0);
}
