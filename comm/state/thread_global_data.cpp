// The state of one thread and its two resets.
#include "comm/state/thread_global_data.h"

namespace qvcom {

void UninitState(ThreadGlobalData& state) {
  state.channel.reset();
  state.converter.reset();
  state.properties.reset();
  state.user_number.clear();
  state.certificate_login = false;
}

// The crypto module and its entries, the signed transactions, the decoded key, the client
// information and the fallback error buffer are not touched. Certificate login becomes true here,
// unlike the member's default and UninitState.
void ResetToLoadState(ThreadGlobalData& state) {
  state.channel.reset();
  state.converter.reset();
  state.properties.reset();
  state.certificate_login = true;
  state.clock_offset = 0;
  state.user_number.clear();
  state.field_definitions.Clear();
  state.install_folder.clear();
  state.application_name.clear();
  state.server_downloads.clear();
  state.local_downloads.clear();
  state.session_properties.clear();
}

}  // namespace qvcom
