/*
 * Holds an ordered list of texts, each with a pointer that is stored but never deleted here. Edits
 * to the texts end in Changed, which tells the observer and then OnChange, or only notes the
 * change while an update is open. Index checks throw before the list is touched.
 */
#include "vcl/strings.h"

#include "vcl/object.h"

namespace vcl {

void TStrings::CheckIndex(int index, int count) const {
  if (index < 0 || index >= count) {
    throw EVclError("List index out of bounds (" + std::to_string(index) + ")");
  }
}

const std::string& TStrings::Strings(int index) const {
  CheckIndex(index, Count());
  return items_[static_cast<size_t>(index)].first;
}

void TStrings::Put(int index, std::string text) {
  CheckIndex(index, Count());
  items_[static_cast<size_t>(index)].first = std::move(text);
  Changed(ChangeKind::kReplaced, index);
}

void* TStrings::Objects(int index) const {
  CheckIndex(index, Count());
  return items_[static_cast<size_t>(index)].second;
}

// Only the pointer changes, so neither the observer nor OnChange is told.
void TStrings::PutObject(int index, void* object) {
  CheckIndex(index, Count());
  items_[static_cast<size_t>(index)].second = object;
}

int TStrings::AddObject(std::string text, void* object) {
  items_.emplace_back(std::move(text), object);
  Changed(ChangeKind::kInserted, Count() - 1);
  return Count() - 1;
}

void TStrings::Insert(int index, std::string text) {
  // One more than the count is allowed, so an index equal to Count() appends.
  CheckIndex(index, Count() + 1);
  items_.emplace(items_.begin() + index, std::move(text), nullptr);
  Changed(ChangeKind::kInserted, index);
}

void TStrings::Delete(int index) {
  CheckIndex(index, Count());
  items_.erase(items_.begin() + index);
  Changed(ChangeKind::kDeleted, index);
}

void TStrings::Clear() {
  if (items_.empty()) return;
  items_.clear();
  Changed(ChangeKind::kReset, 0);
}

int TStrings::IndexOf(std::string_view text) const {
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].first == text) return static_cast<int>(i);
  }
  return -1;
}

void TStrings::Assign(const TStrings& other) {
  if (&other == this) return;
  items_ = other.items_;
  Changed(ChangeKind::kReset, 0);
}

void TStrings::Assign(const std::vector<std::string>& texts) {
  items_.clear();
  for (const auto& text : texts) items_.emplace_back(text, nullptr);
  Changed(ChangeKind::kReset, 0);
}

std::vector<std::string> TStrings::ToVector() const {
  std::vector<std::string> texts;
  texts.reserve(items_.size());
  for (const auto& item : items_) texts.push_back(item.first);
  return texts;
}

std::string TStrings::Text() const {
  std::string text;
  for (const auto& item : items_) {
    text += item.first;
    text += "\r\n";
  }
  return text;
}

// CR, LF and the pair CR LF each end one line. "a\r\n\r\nb" gives "a", an empty line and "b",
// while a break at the very end adds no empty line.
void TStrings::SetText(std::string_view text) {
  items_.clear();
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    items_.emplace_back(std::string(text.substr(start, end - start)), nullptr);
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') {
      ++end;
    }
    start = end + 1;
  }
  Changed(ChangeKind::kReset, 0);
}

// Updates nest, and only the outermost end reports. The batch kept no kinds or indexes, so
// listeners get one reset and must reread the list. A surplus call is ignored.
void TStrings::EndUpdate() {
  if (update_count_ == 0) return;
  if (--update_count_ == 0 && changed_while_updating_) {
    changed_while_updating_ = false;
    Changed(ChangeKind::kReset, 0);
  }
}

void TStrings::Changed(ChangeKind kind, int index) {
  if (update_count_ > 0) {
    changed_while_updating_ = true;
    return;
  }
  if (observer_) observer_->StringsChanged(kind, index);
  if (OnChange) OnChange();
}

}  // namespace vcl
