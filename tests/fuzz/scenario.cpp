// A scenario script, tokenized and checked line by line against every directive of the runner, as
// the runner does before anything runs.
#include "support/FuzzInput.h"
#include "tools/host/Directive.h"
#include "tools/host/ScriptParser.h"

using namespace lotus;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  lotus::fuzz::QuietLog();
  const host::ParsedScript script = host::ParseScript(lotus::fuzz::AsText(data, size), host::StandardDirectives());
  for (const host::Statement& s : script.statements)
    if (s.directive == nullptr) lotus::fuzz::Broken("a statement without its directive");
  return 0;
}
