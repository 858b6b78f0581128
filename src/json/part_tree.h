// The tree of one part kept apart, built again when the part is read: a section, a level, or a
// group of consecutive elements of an array section, each from the place the index of parts keeps
// of it (read_through.h). A part's tree is built on the fast path (fast_path.h) as the read-through
// read it, and by the full parse (parser.h) where that path gives up (a quirk the parse tolerates,
// such as an empty value). It guarantees the nodes, names, values and lines that the whole tree
// would have had for the part, and it stops the run with "Design file changed while it was read"
// where the file's bytes are no longer the ones read through (another program wrote to it, or cut
// it short). Also here: one member's value of a part, read from the file without a tree.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/input_bytes.h"
#include "json/lexer.h"
#include "json/read_through.h"
#include "json/tree.h"

namespace morv::json {

// What the tree of a part is built from: the whole tree that has the part's node, the file's bytes
// (whose pages are given back), the limits the file was read with.
struct PartSource {
  const Tree& whole;
  const InputBytes& input;
  Limits limits;
};

// Builds the tree of `part` into `tree` (a tree of the same file), emptied first.
void buildPart(Tree& tree, const PartSource& source, const Part& part);
// Builds into `tree` group `group` of the array section `part`, whose groups hold `perGroup`
// elements: a root named as the section holding the group's elements.
void buildGroup(Tree& tree, const PartSource& source, const Part& part, size_t group, size_t perGroup);
// The value text of the first member `name` of the object `part`, read from the file as far as that
// member without a tree: empty when there is none, or when it is an object or an array.
std::string partMemberText(const PartSource& source, const Part& part, std::string_view name);

}  // namespace morv::json
