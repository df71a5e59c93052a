// Runs one fuzz target over files, the way libFuzzer runs a reproducer: each file named, and every
// regular file under each folder named (recursively, in name order), is one input. A missing folder
// holds no input, so a target without saved reproducers needs no empty folder. A fault shows as the
// sanitizer's report and a non-zero exit; an entry point that returns non-zero fails the run too.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#define LOTUS_FUZZ_TARGET(name) extern "C" int LotusFuzz_##name(const std::uint8_t*, std::size_t);
#include "FuzzTargets.inc"
#undef LOTUS_FUZZ_TARGET

namespace {

struct Target {
  const char* name;
  int (*run)(const std::uint8_t*, std::size_t);
};

#define LOTUS_FUZZ_TARGET(name) {#name, &LotusFuzz_##name},
const Target kTargets[] = {
#include "FuzzTargets.inc"
};
#undef LOTUS_FUZZ_TARGET

std::vector<std::filesystem::path> InputsUnder(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  if (std::filesystem::is_regular_file(folder, ec)) return {folder};
  if (!std::filesystem::is_directory(folder, ec)) return files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    if (entry.is_regular_file() && entry.path().filename() != "README.md") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s TARGET [FOLDER...]\n", argv[0]);
    return 2;
  }
  const Target* target = nullptr;
  for (const Target& t : kTargets)
    if (std::strcmp(t.name, argv[1]) == 0) target = &t;
  if (target == nullptr) {
    std::fprintf(stderr, "no fuzz target named %s\n", argv[1]);
    return 2;
  }
  int inputs = 0, failures = 0;
  for (int i = 2; i < argc; ++i) {
    for (const auto& file : InputsUnder(argv[i])) {
      std::ifstream in(file, std::ios::binary);
      const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      std::fprintf(stderr, "replay %s: %s (%zu bytes)\n", target->name, file.string().c_str(), bytes.size());
      const int rc = target->run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
      if (rc != 0) {
        std::fprintf(stderr, "replay %s: %s returned %d\n", target->name, file.string().c_str(), rc);
        ++failures;
      }
      ++inputs;
    }
  }
  std::fprintf(stderr, "replay %s: %d inputs, %d failed\n", target->name, inputs, failures);
  // A target without a single seed proves nothing.
  return inputs == 0 || failures != 0 ? 1 : 0;
}
