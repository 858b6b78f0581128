// What the parse of a design kept in parts tells, as it reads, of the parts it has read whole: for a
// run that converts them while the parse goes on. The calls come on the parse's thread, in the order
// of the file, each once the part is in the index of parts (with its groups, if it has any), so
// that its tree can be had from then on, from any thread; the whole tree itself may be read only
// during the call. A part told of may still be lost: a stop of the parse inside "levels" loses every
// level of it, and what the parse lost is known only once it has ended (Document::lost()).
#pragma once

#include "json/tree.h"

namespace morv::json {

class PartsFound {
 public:
  virtual ~PartsFound() = default;

  // A section of the root kept apart at `node` was read whole: it is the last member of the root
  // read so far.
  virtual void section(NodeId node) = 0;
  // The array of the levels was opened at `array`: the levels told of next are its elements, in
  // order, their nodes following it one after the other.
  virtual void levelsOpened(NodeId array) = 0;
  // The level kept apart at `node`, the next element of the levels, was read whole.
  virtual void level(NodeId node) = 0;
  // The array of the levels was read to its end: no level follows.
  virtual void levelsClosed() = 0;
  // An element of the levels that is no object was met: none is told of after it.
  virtual void levelsBroken() = 0;
};

}  // namespace morv::json
