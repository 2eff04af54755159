// TTreeView: nodes with a text, children and attached data; Selected is the chosen node.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "vcl/control.h"

namespace vcl {

class TTreeView;

class TTreeNode {
 public:
  TTreeNode(const TTreeNode&) = delete;
  TTreeNode& operator=(const TTreeNode&) = delete;
  const std::string& Text() const { return text_; }
  void SetText(std::string text);
  TTreeNode* Parent() const { return parent_; }
  int Count() const { return static_cast<int>(children_.size()); }
  TTreeNode* Item(int index) const;
  void* Data() const { return data_; }
  void SetData(void* data) { data_ = data; }
  bool Expanded() const { return expanded_; }
  void SetExpanded(bool expanded);
  // Removes the node (and its children) from the tree and frees it.
  void Delete();

 private:
  friend class TTreeView;
  friend struct TreeAccess;
  TTreeNode(TTreeView* view, TTreeNode* parent) : view_(view), parent_(parent) {}
  TTreeView* view_;
  TTreeNode* parent_;
  std::string text_;
  std::vector<std::unique_ptr<TTreeNode>> children_;
  void* data_ = nullptr;
  bool expanded_ = false;
};

class TTreeView : public TWinControl {
  VCL_CLASS(TTreeView, TWinControl)

 public:
  explicit TTreeView(TComponent* owner);
  ~TTreeView() override;
  // Adds a node as the last child of `parent` (null: a top-level node).
  TTreeNode* AddChild(TTreeNode* parent, std::string text);
  int TopCount() const { return static_cast<int>(roots_.size()); }
  TTreeNode* TopItem(int index) const;
  void Clear();
  TTreeNode* Selected() const { return selected_; }
  void SetSelected(TTreeNode* node);
  TNotifyEvent OnChange;

 private:
  friend class TTreeNode;
  friend struct TreeAccess;
  void ShowAll();
  void Forget(TTreeNode* node);
  std::vector<std::unique_ptr<TTreeNode>> roots_;
  TTreeNode* selected_ = nullptr;
};
VCL_WRAPPER(TQVTreeView, TTreeView);

}  // namespace vcl
