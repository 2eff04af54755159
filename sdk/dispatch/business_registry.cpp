/*
 * Keeps one process-wide Registry behind a shared mutex: registering, building and destroying take
 * it exclusively, look-ups take it shared. A build runs the factory rows in order through
 * RegisterLocked, which stores the manager and then maps its names to a plain pointer that
 * FindBusiness hands out. The transform registry gets g_lookups, which asks for the installed
 * look-ups at each call, so they may be installed before or after the build.
 */
#include "sdk/dispatch/business_registry.h"

#include <map>
#include <mutex>
#include <shared_mutex>
#include <utility>

#include "framework/packets/transform_registry.h"
#include "framework/types/t_exception.h"
#include "qvplatform/process_seam.h"
#include "sdk/dispatch/request_flow_engine.h"

namespace {

// Seven characters of code, then the mark at positions 7 to 9, so the name appended starts at
// position 10, where the error translation reads the first argument.
constexpr char kDuplicateNameMessage[] = "SDK0138  ;";

// The transforms' look-ups: forwards to the installed ones, or finds nothing.
class ForwardingTransformLookups final : public TransformLookups {
 public:
  QVString SysParamByKey(const QVString& section, const QVString& name) const override {
    return Forward(&TransformLookups::SysParamByKey, section, name);
  }
  QVString SysParamByValue(const QVString& section, const QVString& value) const override {
    return Forward(&TransformLookups::SysParamByValue, section, value);
  }
  QVString NewHostParamByKey(const QVString& section, const QVString& name) const override {
    return Forward(&TransformLookups::NewHostParamByKey, section, name);
  }
  QVString NewHostParamByValue(const QVString& section, const QVString& value) const override {
    return Forward(&TransformLookups::NewHostParamByValue, section, value);
  }
  QVString CurrencyName(const QVString& currencyNumber) const override {
    return Forward(&TransformLookups::CurrencyName, currencyNumber);
  }
  QVString CurrencyNumber(const QVString& currencyName) const override {
    return Forward(&TransformLookups::CurrencyNumber, currencyName);
  }
  QVString BranchName(const QVString& branchNumber) const override {
    return Forward(&TransformLookups::BranchName, branchNumber);
  }
  QVString BranchNumber(const QVString& branchName) const override {
    return Forward(&TransformLookups::BranchNumber, branchName);
  }
  QVString CityName(const QVString& cityCode) const override {
    return Forward(&TransformLookups::CityName, cityCode);
  }
  QVPropertyVector LcRecords(const QVString& section) const override {
    return Forward(&TransformLookups::LcRecords, section);
  }
  QVString CompanyName(const QVString& companyNumber) const override {
    return Forward(&TransformLookups::CompanyName, companyNumber);
  }
  QVString CompanyNumber(const QVString& companyName) const override {
    return Forward(&TransformLookups::CompanyNumber, companyName);
  }

  platform::ProcessSeam<const TransformLookups> installed;

 private:
  // Params come from the method's signature and Args from the call: Params is const QVString&
  // where Args is QVString, so a single pack would be deduced in two conflicting ways.
  template <typename Result, typename... Params, typename... Args>
  Result Forward(Result (TransformLookups::*method)(Params...) const, const Args&... args) const {
    // Read once, so that the null test and the call see the same object while another thread
    // installs a different one.
    const TransformLookups* lookups = installed.Installed();
    return lookups != nullptr ? (lookups->*method)(args...) : Result();
  }
};

ForwardingTransformLookups g_lookups;

// The registry: names to managers (not owning), the managers it owns, and whether it was built.
struct Registry {
  std::shared_mutex lock;
  std::map<std::string, BaseBusiness*> names;
  std::vector<std::unique_ptr<BaseBusiness>> managers;
  bool built = false;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

// Under the registry's exclusive lock.
void RegisterLocked(Registry& registry, std::unique_ptr<BaseBusiness> manager) {
  if (manager == nullptr) return;
  BaseBusiness* raw = manager.get();
  // Ownership is stored before the names: when a duplicate throws below, the names already mapped
  // point to a manager that stays alive.
  registry.managers.push_back(std::move(manager));
  for (const std::string& name : SplitFunctionList(raw->FunctionList())) {
    // emplace leaves an existing entry alone, so the first manager keeps the name. With B taken,
    // the list "A ;B ;C" maps A, throws at B and never reaches C.
    if (!registry.names.emplace(name, raw).second) {
      throw TException(kDuplicateNameMessage + name);
    }
  }
}

}  // namespace

void RegisterBusiness(std::unique_ptr<BaseBusiness> manager) {
  Registry& registry = TheRegistry();
  std::unique_lock lock(registry.lock);
  RegisterLocked(registry, std::move(manager));
}

void CreateBusinessRegistry() { CreateBusinessRegistryFrom(BusinessFactories()); }

void CreateBusinessRegistryFrom(std::span<const BusinessFactory> factories) {
  Registry& registry = TheRegistry();
  std::unique_lock lock(registry.lock);
  if (registry.built) return;
  // One build per process: a failure below is reported once and not retried on every request.
  registry.built = true;
  CreateTransformRegistry(g_lookups);
  // The factories and FunctionList run under the exclusive lock, which is not recursive: a
  // manager's constructor must not call back into the registry.
  for (const BusinessFactory& factory : factories) {
    RegisterLocked(registry, factory.create());
  }
}

void DestroyBusinessRegistry() {
  Registry& registry = TheRegistry();
  std::vector<std::unique_ptr<BaseBusiness>> managers;
  bool wasBuilt = false;
  {
    std::unique_lock lock(registry.lock);
    // Once this block ends, look-ups find nothing although no destructor has run yet, and a
    // destructor that asks the registry does not meet a held lock.
    registry.names.clear();
    managers.swap(registry.managers);
    wasBuilt = registry.built;
    registry.built = false;
  }
  managers.clear();  // each manager deleted once, outside the lock
  // Managers added through RegisterBusiness alone leave built false, and then no build has created
  // a transform registry to delete.
  if (wasBuilt) DestroyTransformRegistry();
  CurrentRequestFlowEngine().ClearFlowCaches();
}

BaseBusiness* FindBusiness(const QVString& name) {
  Registry& registry = TheRegistry();
  std::shared_lock lock(registry.lock);
  const auto found = registry.names.find(name);
  return found == registry.names.end() ? nullptr : found->second;
}

bool IsBusinessRegistryBuilt() {
  Registry& registry = TheRegistry();
  std::shared_lock lock(registry.lock);
  return registry.built;
}

size_t BusinessRegistrySize() {
  Registry& registry = TheRegistry();
  std::shared_lock lock(registry.lock);
  return registry.names.size();
}

std::vector<std::string> RegisteredFunctionNames() {
  Registry& registry = TheRegistry();
  std::shared_lock lock(registry.lock);
  std::vector<std::string> names;
  names.reserve(registry.names.size());
  for (const auto& entry : registry.names) names.push_back(entry.first);
  return names;
}

const TransformLookups* SetTransformLookups(const TransformLookups* lookups) {
  return g_lookups.installed.Install(lookups);
}

const TransformLookups& RegistryTransformLookups() { return g_lookups; }
