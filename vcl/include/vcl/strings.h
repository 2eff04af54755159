// TStrings: the string lists of controls (Items, Lines) and a free-standing list.
//
// A control that shows a list watches it through an Observer and mirrors each change into its
// widget; between BeginUpdate and EndUpdate the changes are gathered into one reset at the end.
// The texts are bytes in the active code page, like every text of the layer. Each string may
// carry an object pointer (attached data) that the list does not own.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vcl {

class TStrings {
 public:
  enum class ChangeKind { kInserted, kDeleted, kReplaced, kReset };
  class Observer {
   public:
    virtual ~Observer() = default;
    // `index` is the string concerned; unused for kReset (the whole list changed).
    virtual void StringsChanged(ChangeKind kind, int index) = 0;
  };

  TStrings() = default;
  TStrings(const TStrings&) = delete;
  TStrings& operator=(const TStrings&) = delete;

  int Count() const { return static_cast<int>(items_.size()); }
  // Raise EVclError "List index out of bounds (<index>)" for an index out of bounds.
  const std::string& Strings(int index) const;
  const std::string& operator[](int index) const { return Strings(index); }
  void Put(int index, std::string text);
  void* Objects(int index) const;
  void PutObject(int index, void* object);

  int Add(std::string text) { return AddObject(std::move(text), nullptr); }
  int AddObject(std::string text, void* object);
  void Insert(int index, std::string text);  // index may equal Count
  void Delete(int index);
  void Clear();
  // The first string equal to the text (exact bytes), or -1.
  int IndexOf(std::string_view text) const;
  void Assign(const TStrings& other);
  void Assign(const std::vector<std::string>& texts);
  std::vector<std::string> ToVector() const;

  // Every string followed by CR LF.
  std::string Text() const;
  // Splits at CR LF, LF or CR; a last line without a line end counts, an empty text clears.
  void SetText(std::string_view text);

  void BeginUpdate() { ++update_count_; }
  void EndUpdate();
  bool Updating() const { return update_count_ > 0; }

  void SetObserver(Observer* observer) { observer_ = observer; }
  // Fires after every change (once at EndUpdate while updating).
  std::function<void()> OnChange;

 private:
  void CheckIndex(int index, int count) const;
  void Changed(ChangeKind kind, int index);

  std::vector<std::pair<std::string, void*>> items_;
  int update_count_ = 0;
  bool changed_while_updating_ = false;
  Observer* observer_ = nullptr;
};

}  // namespace vcl
