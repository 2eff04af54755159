/*
 * Remembers the field names of up to four sections, so that one request's names can serve the next
 * on the same thread. An object is taken out of the thread's spare slot, used through Find and
 * Save, then given back.
 */
#include "framework/packets/section_field_names.h"

#include <utility>

#include "framework/text/short_bytes.h"

namespace {

thread_local std::unique_ptr<SectionFieldNames> spareSectionFieldNames;

}  // namespace

const SectionFieldNames::Names* SectionFieldNames::Find(std::string_view section) const {
  const size_t place = PlaceOf(section);
  return place < kSections ? &sections_[place] : nullptr;
}

size_t SectionFieldNames::PlaceOf(std::string_view section) const {
  for (size_t i = 0; i < kSections; ++i) {
    // A place without names counts as free, so a section saved with count 0 is not found.
    if (!sections_[i].ends.empty() && short_bytes::Same(sections_[i].section, section)) return i;
  }
  return kSections;
}

void SectionFieldNames::Save(std::string_view section, const std::string_view* names,
                             const uint32_t* order, size_t count, bool repeated) {
  // Made whole before it takes the place, so that no half-made names stay should making them
  // fail.
  Names made;
  made.section.assign(section);
  for (size_t i = 0; i < count; ++i) {
    // Names "AB" and "C" give bytes "ABC" and ends 2 and 3.
    made.bytes.append(names[i]);
    made.ends.push_back(static_cast<uint32_t>(made.bytes.size()));
    made.anyHigh = made.anyHigh || short_bytes::AnyHigh(names[i]);
  }
  made.order.assign(order, order + count);
  made.repeated = repeated;
  size_t place = PlaceOf(section);
  // Saving a section again keeps its place and leaves next_ alone.
  if (place == kSections) {
    place = next_;
    next_ = (next_ + 1) % kSections;
  }
  sections_[place] = std::move(made);
}

std::unique_ptr<SectionFieldNames> TakeSectionFieldNames() {
  std::unique_ptr<SectionFieldNames> names = std::move(spareSectionFieldNames);
  return names != nullptr ? std::move(names) : std::make_unique<SectionFieldNames>();
}

void GiveBackSectionFieldNames(std::unique_ptr<SectionFieldNames> names) {
  // If a spare is already there, the object given back is destroyed on return.
  if (spareSectionFieldNames == nullptr) spareSectionFieldNames = std::move(names);
}
