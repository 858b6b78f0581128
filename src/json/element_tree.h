// The tree of one element of an array, for as long as its holder needs it. Of a document that holds
// the element whole it is a view; of a document that kept the element apart (a level of a design
// read for conversion) it is the element parsed again now, on the calling thread, into storage the
// document keeps for the next one, and given back when the holder is done with it. Either way the
// element's names, values, lines and order are those of the file, and the cursor on it is what a
// cursor that has entered the element is.
#pragma once

#include <memory>

#include "json/cursor.h"
#include "json/document.h"

namespace morv::json {

class ElementTree {
 public:
  // `element` has entered the element (an object).
  explicit ElementTree(const Cursor& element);
  // The element `element` of `document` (an object), for a walk of the tree; its cursor reports
  // only to the console.
  ElementTree(const Tree& document, NodeId element);
  // The element that `whole` keeps apart at `element`, had by its node alone, without a look at the
  // whole tree: while the parse still adds to it (parts_found.h). Its cursor reports where
  // `reporter` does.
  ElementTree(const Cursor& reporter, const Document& whole, NodeId element);
  ~ElementTree();
  ElementTree(const ElementTree&) = delete;
  ElementTree& operator=(const ElementTree&) = delete;

  // A quiet cursor inside the element, reporting where `element` reports; its copies share the
  // tree and must not outlive it.
  Cursor& cursor() { return cursor_; }
  // The tree that holds the element, and the element in it.
  const Tree& document() const { return cursor_.document(); }
  NodeId element() const { return cursor_.container(); }

 private:
  const Document* whole_;  // of the element kept apart, else null
  NodeId id_;
  std::unique_ptr<Tree> apart_;  // the element's own tree, when it was kept apart
  Cursor cursor_;
};

// The tree of one group of consecutive elements of an array section that the document keeps in
// groups, parsed on the calling thread and given back when its holder is done with it: its root is
// the section's array holding the group's elements alone, with their names, values and lines.
class GroupTree {
 public:
  // Group `group` of the array that `array` has entered in groups (group < array.groupCount()).
  GroupTree(const Cursor& array, size_t group);
  ~GroupTree();
  GroupTree(const GroupTree&) = delete;
  GroupTree& operator=(const GroupTree&) = delete;

  // A quiet cursor on the group's array before its first element, reporting where `array` reports.
  // Its copies must not outlive the tree.
  Cursor& cursor() { return cursor_; }
  // The position in the section of the group's first element, counted from 0.
  uint64_t firstElement() const { return tree_->elementsBefore(); }

 private:
  const Document& whole_;
  NodeId id_;
  size_t group_;
  std::unique_ptr<Tree> tree_;
  Cursor cursor_;
};

}  // namespace morv::json
