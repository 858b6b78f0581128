#include "json/element_tree.h"

#include <utility>

namespace morv::json {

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

}  // namespace morv::json
