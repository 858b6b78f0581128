#include "core/context.h"

#include "core/abort.h"
#include "core/text.h"

namespace morv {

void Context::createFile(OutputSink& sink, std::string_view fileName) const {
  if (!sink.open(pathOf(std::string(fileName))))
    abortConversion(cat("Cannot open output file '", fileName, "'"));
}

}  // namespace morv
