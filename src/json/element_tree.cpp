/*
 * Takes a tree from the document when a holder is built and returns it in the destructor. An
 * element not kept apart needs no tree: its cursor reads the existing one and nothing is returned.
 * A group takes a tree every time.
 */
#include "json/element_tree.h"

#include <utility>

namespace morv::json {

namespace {

// The document that keeps the element apart, or null.
const Document* keeperOf(const Tree& tree, NodeId element) {
  return tree.apart(element) ? tree.whole() : nullptr;
}

}  // namespace

// Members initialize in declaration order, so apart_ is filled before cursor_ is pointed into it.
ElementTree::ElementTree(const Cursor& element)
    : whole_(keeperOf(element.document(), element.container())),
      id_(element.container()),
      apart_(whole_ != nullptr ? whole_->takeApart(id_) : nullptr),
      cursor_(apart_ != nullptr ? element.inside(*apart_, apart_->root())
                                : element.inside(element.document(), id_)) {}

ElementTree::ElementTree(const Tree& document, NodeId element)
    : ElementTree(Cursor(document, nullptr).inside(document, element)) {}

ElementTree::ElementTree(const Cursor& reporter, const Document& whole, NodeId element)
    : whole_(&whole),
      id_(element),
      apart_(whole.takeApart(element)),
      cursor_(reporter.inside(*apart_, apart_->root())) {}

ElementTree::~ElementTree() {
  if (apart_ != nullptr) whole_->giveBack(id_, std::move(apart_));
}

// The array's tree must have a document behind it, since whole() is dereferenced without a check.
GroupTree::GroupTree(const Cursor& array, size_t group)
    : whole_(*array.document().whole()),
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
