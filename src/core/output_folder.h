// Whether an output file can be created in the output folder, as the run would create it, and what
// to tell a designer when it cannot. A check of the design, which creates nothing, finds the same
// stops this way as the run does by creating the files.
#pragma once

#include <string>
#include <string_view>

namespace morv {

struct RunInputs;

// The system's error number with which creating the output file `name` would fail (0 when it would
// not): the output folder not there and not to be made, a file in its place, not writable, a folder
// of the file's name. The folder is made by the run when `inputs.makesOutputFolder`.
int whyNotCreatable(const RunInputs& inputs, std::string_view name);

// The same for the output folder itself, before the run makes it.
int whyNotMakable(const std::string& folder);

// The same for a file at `path` of its own (the --report file): its folder must be there, or be
// `madeFolder`, which the run makes first (empty for none).
int whyNotCreatableFile(const std::string& path, const std::string& madeFolder);

// The sentence of a "Cannot open output file" stop: the folder, the system's reason for `error` and
// what to do.
std::string cannotCreateAdvice(const RunInputs& inputs, std::string_view name, int error);

}  // namespace morv
