// The process's limit of open descriptors, which bounds how many connections a service can hold.
#pragma once

#include <cstddef>

// Raises the soft limit of open descriptors to the hard limit (a service holds a descriptor for
// every waiting connection, and the soft limit of a login session is often 1024) and returns the
// soft limit then in force.
size_t RaiseDescriptorLimit();
