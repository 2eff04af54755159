// The field names that the records of each section had last, in document order, with their
// order by name: the request reader expects the records of a section to name them again, and
// packets of a kind name the same fields from one request to the next. Each thread keeps the
// names of a few sections for its next request (TakeSectionFieldNames, GiveBackSectionFieldNames);
// the reader still compares every name it reads with the one expected.
//
// An object belongs to one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class SectionFieldNames {
 public:
  // The names of one section's records.
  struct Names {
    size_t Count() const { return ends.size(); }
    // The i-th name; valid until the names of the section are saved again.
    std::string_view Name(size_t i) const {
      const size_t begin = i == 0 ? 0 : ends[i - 1];
      return std::string_view(bytes).substr(begin, ends[i] - begin);
    }

    std::string section;
    std::string bytes;           // the names one after another
    std::vector<uint32_t> ends;  // where each name ends in bytes
    std::vector<uint32_t> order;  // the positions of the names in name order
    bool repeated = false;        // whether a name is given twice
    bool anyHigh = false;         // whether a name holds a byte of 0x80 or above
  };

  // The names kept for the section; null when there are none.
  const Names* Find(std::string_view section) const;
  // Keeps names (count of them, with their order by name) for the section, in place of the
  // ones kept for it before or, when the few places are taken, of the ones kept longest ago.
  void Save(std::string_view section, const std::string_view* names, const uint32_t* order,
            size_t count, bool repeated);

 private:
  static constexpr size_t kSections = 4;

  // The place holding the section's names; kSections when none does.
  size_t PlaceOf(std::string_view section) const;

  Names sections_[kSections];
  size_t next_ = 0;  // the place to take when the section has none
};

// The thread's names (new ones when it kept none), to be given back when the request is read.
std::unique_ptr<SectionFieldNames> TakeSectionFieldNames();
void GiveBackSectionFieldNames(std::unique_ptr<SectionFieldNames> names);
