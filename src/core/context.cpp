#include "core/context.h"

#include "core/abort.h"
#include "core/text.h"

namespace morv {

bool Context::createFile(OutputSink& sink, std::string_view fileName, IfNotCreated ifNot) const {
  if (sink.open(cat(inputs.outputFolder, fileName))) return true;
  if (ifNot == IfNotCreated::kStop) abortConversion(cat("Cannot open output file '", fileName, "'"));
  return false;
}

}  // namespace morv
