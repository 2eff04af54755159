// The business registry: the process-wide map from function name to the business manager that
// serves it, built once from a table of factory rows (one row per manager, in creation order) and
// torn down when the module unloads. Names are compared byte for byte (case matters, no
// trimming). A name that no manager serves is not an error: XmlComm falls back to DefaultBusiness.
//
// Ownership: the registry owns every manager handed to it and deletes each exactly once, however
// many names it serves. A manager pointer returned by FindBusiness stays valid until
// DestroyBusinessRegistry, which runs only when no request runs (module unload, tests).
//
// Building also creates the transform registry, over RegistryTransformLookups (the look-ups
// installed with SetTransformLookups, or none); destruction deletes it and clears the request
// definition engine's caches.
//
// Threads: every operation is guarded. Look-ups never insert, so an unknown function name never
// grows the registry. No lock is held while a manager executes.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "sdk/dispatch/base_business.h"
#include "framework/packets/transform_lookups.h"
#include "framework/types/qv_string.h"

// One row of the factory table: the manager's class name and its factory.
struct BusinessFactory {
  const char* manager;
  std::unique_ptr<BaseBusiness> (*create)();
};

// A factory row's function for a default-constructible manager class.
template <typename Manager>
std::unique_ptr<BaseBusiness> NewBusiness() {
  return std::make_unique<Manager>();
}

// The module's factory table, in creation order (business_factories.cpp).
std::span<const BusinessFactory> BusinessFactories();

// Registers every name of the manager's FunctionList. A name already registered raises
// TException "SDK0138  ;" + name; the names registered before it stay registered, and the
// registry keeps the manager either way. A null manager is ignored.
void RegisterBusiness(std::unique_ptr<BaseBusiness> manager);

// Builds the registry from BusinessFactories(); returns at once when it was built before (also
// when the table gave no name). A factory's or RegisterBusiness's TException passes to the
// caller; the managers created before it stay registered and the registry counts as built.
void CreateBusinessRegistry();
// The same from another table (tests).
void CreateBusinessRegistryFrom(std::span<const BusinessFactory> factories);
// Deletes every manager once, the transform registry and the flow caches; the registry is empty
// and unbuilt afterwards.
void DestroyBusinessRegistry();

// The manager registered under name, or null; never inserts.
BaseBusiness* FindBusiness(const QVString& name);
bool IsBusinessRegistryBuilt();
// The number of registered names.
size_t BusinessRegistrySize();
// The registered names in byte order.
std::vector<std::string> RegisteredFunctionNames();

// The look-ups the value transforms make. The transform registry holds RegistryTransformLookups,
// which forwards every call to the installed look-ups (the system-property layer's, installed at
// module start) and answers "nothing found" while none is installed. The installed object must
// outlive its installation; returns the one installed before.
const TransformLookups* SetTransformLookups(const TransformLookups* lookups);
const TransformLookups& RegistryTransformLookups();
