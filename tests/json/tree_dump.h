// A compact text of a parsed tree for whole-tree comparisons: a container is written as
// {Ln ...}@m or [Ln ...]@m with the line n of its opening bracket and the line m on which it was
// completed; a member as name:value; a plain value as "text"@line.
#pragma once

#include <string>

#include "core/text.h"
#include "json/document.h"

namespace morv::json {

inline std::string dumpNode(const Document& doc, NodeId id, bool withLine) {
  std::string out;
  if (doc.kind(id) == Kind::kValue) {
    out = cat("\"", doc.value(id), "\"");
  } else {
    bool object = doc.kind(id) == Kind::kObject;
    out = cat(object ? "{" : "[", "L", num(doc.listLine(id)));
    for (NodeId child = doc.first(id); child != kNoNode; child = doc.next(child)) {
      out += ' ';
      if (object) out += cat(doc.name(child), ":");
      out += dumpNode(doc, child, true);
    }
    out += object ? "}" : "]";
  }
  if (withLine) out += cat("@", num(doc.line(id)));
  return out;
}

inline std::string dumpTree(const Document& doc) {
  return dumpNode(doc, doc.root(), false);
}

}  // namespace morv::json
