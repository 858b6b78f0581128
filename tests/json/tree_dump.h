// A compact text of a parsed tree for whole-tree comparisons: a container is written as
// {Ln ...}@m or [Ln ...]@m with the line n of its opening bracket and the line m on which it was
// completed; a member as name:value; a plain value as "text"@line. A level kept apart is written
// from the tree parsed for it, as if it were part of the whole. Any tree with the reader's node
// interface can be written, today's reference reader's too.
#pragma once

#include <string>

#include "core/text.h"
#include "json/document.h"
#include "json/element_tree.h"

namespace morv::json {

template <typename Doc, typename Id>
std::string dumpNode(const Doc& doc, Id id, bool withLine) {
  if constexpr (std::is_same_v<Doc, Document>) {
    if (doc.apart(id)) {
      const ElementTree tree(doc, id);
      return dumpNode(tree.document(), tree.element(), withLine);
    }
  }
  std::string out;
  if (doc.kind(id) == decltype(doc.kind(id))::kValue) {
    out = cat("\"", doc.value(id), "\"");
  } else {
    bool object = doc.kind(id) == decltype(doc.kind(id))::kObject;
    out = cat(object ? "{" : "[", "L", num(doc.listLine(id)));
    for (Id child = doc.first(id); child != static_cast<Id>(-1); child = doc.next(child)) {
      out += ' ';
      if (object) out += cat(doc.name(child), ":");
      out += dumpNode(doc, child, true);
    }
    out += object ? "}" : "]";
  }
  if (withLine) out += cat("@", num(doc.line(id)));
  return out;
}

template <typename Doc>
std::string dumpTree(const Doc& doc) {
  return dumpNode(doc, doc.root(), false);
}

}  // namespace morv::json
