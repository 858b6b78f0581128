#include "core/context.h"

#include "core/abort.h"
#include "core/text.h"

namespace morv {

bool Context::createFile(OutputSink& sink, std::string_view fileName, IfNotCreated ifNot) const {
  const std::string path = cat(inputs.outputFolder, fileName);
  inputs.files.refuseOutput(console, path, fileName);
  if (sink.open(path)) return true;
  if (ifNot == IfNotCreated::kStop) abortConversion(cat("Cannot open output file '", fileName, "'"));
  return false;
}

}  // namespace morv
