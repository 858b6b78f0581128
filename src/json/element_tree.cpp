/*
 * Borrows one array element's or one group's tree from the document that keeps it, sets a cursor
 * inside, and hands the tree back on destruction under the same id.
 */
#include "json/element_tree.h"

#include <utility>

namespace morv::json {

// Initialization follows declaration order: the cursor is built from apart_, so apart_ must stay
// declared before it.
ElementTree::ElementTree(const Cursor& element)
    : whole_(element.document()),
      id_(element.container()),
      apart_(whole_.apart(id_) ? whole_.takeApart(id_) : nullptr),
      cursor_(apart_ != nullptr ? element.inside(*apart_, apart_->root()) : element.inside(whole_, id_)) {}

ElementTree::ElementTree(const Document& document, NodeId element)
    : ElementTree(Cursor(document, nullptr).inside(document, element)) {}

ElementTree::~ElementTree() {
  if (apart_ != nullptr) whole_.giveBack(id_, std::move(apart_));
}

GroupTree::GroupTree(const Cursor& array, size_t group)
    : whole_(array.document()),
      id_(array.container()),
      group_(group),
      tree_(whole_.takeGroup(id_, group)),
      cursor_(array.inside(*tree_, tree_->root())) {
  cursor_.element_ = kNoNode;  // before the first element, as on entering an array
}

GroupTree::~GroupTree() {
  if (tree_ != nullptr) whole_.giveBackGroup(id_, group_, std::move(tree_));
}

}  // namespace morv::json
