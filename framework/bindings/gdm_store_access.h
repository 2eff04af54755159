// The module's store access (framework/config/store_access.h) over the store binding GDM, which
// the module installs at its start (framework/system/framework_seams.h). Every call goes to the
// GDM operation of the same name, with its failures; stateless, so any thread may use it.
#pragma once

#include "framework/config/store_access.h"

// The one access over GDM; lives until the process ends.
StoreAccess& GdmStoreAccess();
