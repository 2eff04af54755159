#include "framework/packets/section_field_names.h"

#include <utility>

#include "framework/text/short_bytes.h"

namespace {

thread_local std::unique_ptr<SectionFieldNames> spareSectionFieldNames;

}  // namespace

const SectionFieldNames::Names* SectionFieldNames::Find(std::string_view section) const {
  for (const Names& names : sections_) {
    if (!names.ends.empty() && short_bytes::Same(names.section, section)) return &names;
  }
  return nullptr;
}

void SectionFieldNames::Save(std::string_view section, const std::string_view* names,
                             const uint32_t* order, size_t count, bool repeated) {
  // Made whole before it takes the place, so that no half-made names stay should making them
  // fail.
  Names made;
  made.section.assign(section);
  for (size_t i = 0; i < count; ++i) {
    made.bytes.append(names[i]);
    made.ends.push_back(static_cast<uint32_t>(made.bytes.size()));
    made.anyHigh = made.anyHigh || short_bytes::AnyHigh(names[i]);
  }
  made.order.assign(order, order + count);
  made.repeated = repeated;
  Names* place = const_cast<Names*>(Find(section));
  if (place == nullptr) {
    place = &sections_[next_];
    next_ = (next_ + 1) % kSections;
  }
  *place = std::move(made);
}

std::unique_ptr<SectionFieldNames> TakeSectionFieldNames() {
  std::unique_ptr<SectionFieldNames> names = std::move(spareSectionFieldNames);
  return names != nullptr ? std::move(names) : std::make_unique<SectionFieldNames>();
}

void GiveBackSectionFieldNames(std::unique_ptr<SectionFieldNames> names) {
  if (spareSectionFieldNames == nullptr) spareSectionFieldNames = std::move(names);
}
