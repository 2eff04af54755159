/*
 * Keeps a tree of nodes in the component and mirrors it in a QTreeWidget. The nodes are the master
 * copy: a change to them ends in ShowAll, which rebuilds the widget's items from scratch. A choice
 * goes the other way, from the current item to the node pointer it carries and on to Chosen, which
 * fires OnChange.
 */
#include "vcl/tree_view.h"

#include <QTreeWidget>
#include <algorithm>

#include "component_link.h"
#include "qt_text.h"

namespace vcl {

using internal::ToLogic;
using internal::ToQString;

namespace {

// Each widget item carries its node, so that a choice finds it.
constexpr int kNodeRole = Qt::UserRole + 1;

// The item is null when the widget has no current item left; that counts as choosing no node.
TTreeNode* NodeOf(QTreeWidgetItem* item) {
  return item ? static_cast<TTreeNode*>(item->data(0, kNodeRole).value<void*>()) : nullptr;
}

}  // namespace

struct TreeAccess {
  static void Chosen(TTreeView& view, TTreeNode* node) {
    // A repeated report of the same node is dropped, and selected_ is set before OnChange so that
    // the handler reads the new choice.
    if (node == view.selected_) return;
    view.selected_ = node;
    if (view.OnChange) view.OnChange(&view);
  }
  static QTreeWidgetItem* Build(const TTreeNode& node) {
    auto* item = new QTreeWidgetItem(QStringList(ToQString(node.text_)));
    item->setData(0, kNodeRole,
                  QVariant::fromValue(static_cast<void*>(const_cast<TTreeNode*>(&node))));
    for (const auto& child : node.children_) item->addChild(Build(*child));
    return item;
  }
  // Runs once the items are in the widget, since Qt ignores setExpanded on an item that has no
  // view yet.
  static void Expand(QTreeWidgetItem* item) {
    item->setExpanded(NodeOf(item)->expanded_);
    for (int i = 0; i < item->childCount(); ++i) Expand(item->child(i));
  }
};

void TTreeNode::SetText(std::string text) {
  text_ = std::move(text);
  view_->ShowAll();
}

TTreeNode* TTreeNode::Item(int index) const {
  if (index < 0 || index >= Count()) {
    throw EVclError("List index out of bounds (" + std::to_string(index) + ")");
  }
  return children_[static_cast<size_t>(index)].get();
}

void TTreeNode::SetExpanded(bool expanded) {
  expanded_ = expanded;
  view_->ShowAll();
}

void TTreeNode::Delete() {
  // Erasing the node destroys this object, so the view is copied out first. Forget must also come
  // before the erase, because it follows parent_ links up from the selected node.
  TTreeView* view = view_;
  view->Forget(this);
  auto& siblings = parent_ ? parent_->children_ : view->roots_;
  std::erase_if(siblings, [this](const auto& node) { return node.get() == this; });
  view->ShowAll();
}

TTreeView::TTreeView(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 121, 97);
  CreateWidget([link = Link()] {
    auto* tree = new QTreeWidget;
    tree->setHeaderHidden(true);
    QObject::connect(tree, &QTreeWidget::currentItemChanged, [link](QTreeWidgetItem* item) {
      TTreeNode* node = NodeOf(item);
      ToLogic<TTreeView>(link, [node](TTreeView& v) { TreeAccess::Chosen(v, node); });
    });
    return tree;
  });
}

TTreeView::~TTreeView() { roots_.clear(); }

TTreeNode* TTreeView::AddChild(TTreeNode* parent, std::string text) {
  auto& siblings = parent ? parent->children_ : roots_;
  siblings.emplace_back(new TTreeNode(this, parent));
  siblings.back()->text_ = std::move(text);
  ShowAll();
  // Nodes are allocated one by one, so this pointer holds while siblings are added, until the node
  // or one above it is deleted or the tree is cleared.
  return siblings.back().get();
}

TTreeNode* TTreeView::TopItem(int index) const {
  if (index < 0 || index >= TopCount()) {
    throw EVclError("List index out of bounds (" + std::to_string(index) + ")");
  }
  return roots_[static_cast<size_t>(index)].get();
}

void TTreeView::Clear() {
  selected_ = nullptr;
  roots_.clear();
  ShowAll();
}

void TTreeView::SetSelected(TTreeNode* node) {
  selected_ = node;
  ShowAll();
}

// A node's removal ends a choice of it or of a node below it.
void TTreeView::Forget(TTreeNode* node) {
  // Walks up from the choice: with C chosen under B under A, deleting A visits C, B, then A and
  // clears it. A choice in another branch runs out at the root and stays.
  for (TTreeNode* n = selected_; n; n = n->parent_) {
    if (n == node) {
      selected_ = nullptr;
      break;
    }
  }
}

void TTreeView::ShowAll() {
  WithWidgetAs<QTreeWidget>([this](QTreeWidget& t) {
    // Clearing and refilling would otherwise report current item changes, which would overwrite
    // selected_ and fire OnChange for changes the program made itself.
    const QSignalBlocker quiet(&t);
    t.clear();
    for (const auto& root : roots_) t.addTopLevelItem(TreeAccess::Build(*root));
    for (int i = 0; i < t.topLevelItemCount(); ++i) TreeAccess::Expand(t.topLevelItem(i));
    QTreeWidgetItemIterator it(&t);
    for (; *it; ++it) {
      if (NodeOf(*it) == selected_) t.setCurrentItem(*it);
    }
  });
}

}  // namespace vcl
