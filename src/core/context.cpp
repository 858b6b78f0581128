#include "core/context.h"

#include <cerrno>

#include "core/abort.h"
#include "core/capture.h"
#include "core/output_folder.h"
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
  // A check creates nothing, but finds where the file could not be created as the run would.
  int error = inputs.check ? whyNotCreatable(inputs, fileName) : 0;
  if (inputs.check && error == 0) {
    sink.discard(fileName, &record, inputs.design);
    return true;
  }
  errno = 0;
  const FileWriter::Mode mode = inputs.keepsSameFiles ? FileWriter::Mode::kOverSame : FileWriter::Mode::kAnew;
  if (!inputs.check && sink.open(path, &record, inputs.design, mode)) return true;
  if (!inputs.check) error = errno;
  record.state = OutputFile::State::kNotCreated;
  if (ifNot == IfNotCreated::kStop) {
    throw ConversionAbort{cat("Cannot open output file '", fileName, "'"), 0,
                          cannotCreateAdvice(inputs, fileName, error), std::string(fileName)};
  }
  return false;
}

}  // namespace morv
