#include "core/context.h"

#include "core/abort.h"
#include "core/capture.h"
#include "core/text.h"

namespace morv {

bool Context::createFile(OutputSink& sink, std::string_view fileName, IfNotCreated ifNot) const {
  if (capture != nullptr) {
    if (capture->takeTurnIfGranted()) return capture->runContext().createFile(sink, fileName, ifNot);
    capture->created(fileName);
    sink.hold(*capture);
    return true;
  }
  const std::string path = cat(inputs.outputFolder, fileName);
  // An output over an input would destroy it: refused before anything is created or noted.
  inputs.files.refuseOutput(console, path, fileName);
  OutputFile& record = outputs.files.emplace_back(OutputFile{std::string(fileName)});
  if (inputs.check) {
    sink.discard(fileName, &record, inputs.design);
    return true;
  }
  if (sink.open(path, &record, inputs.design)) return true;
  record.state = OutputFile::State::kNotCreated;
  if (ifNot == IfNotCreated::kStop)
    throw ConversionAbort{cat("Cannot open output file '", fileName, "'"), 0, {}, std::string(fileName)};
  return false;
}

}  // namespace morv
