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
  ElementTree(const Document& document, NodeId element);
  ~ElementTree();
  ElementTree(const ElementTree&) = delete;
  ElementTree& operator=(const ElementTree&) = delete;

  // A quiet cursor inside the element, reporting where `element` reports; its copies share the
  // tree and must not outlive it.
  Cursor& cursor() { return cursor_; }
  // The tree that holds the element, and the element in it.
  const Document& document() const { return cursor_.document(); }
  NodeId element() const { return cursor_.container(); }

 private:
  const Document& whole_;
  NodeId id_;
  std::unique_ptr<Document> apart_;  // the element's own tree, when it was kept apart
  Cursor cursor_;
};

}  // namespace morv::json
