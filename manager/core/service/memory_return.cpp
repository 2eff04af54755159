#include "manager/core/service/memory_return.h"

#include <malloc.h>

void ReturnMemoryAfterRequest(size_t request_bytes) {
  if (request_bytes >= kLargeRequestBytes) malloc_trim(0);
}
