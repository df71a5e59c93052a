#pragma once
// Scenario scripts as text: the tokenizer of one line and the parse of a whole script against a
// directive table. Parsing checks every line before anything runs, so a script either runs from its
// first line or not at all.
#include <string>
#include <string_view>
#include <vector>

namespace lotus::host {

struct Token {
  std::string text;
  // A quoted token is never a keyword ("within", "for"): quoting is how a script passes those words on.
  bool quoted = false;
  int column = 1;  // 1-based, where the token starts
};

// Splits one line into tokens. Blanks (space, tab) separate tokens. A double quote opens a quoted token
// only at the start of a token; inside it \" and \\ are escapes and every other backslash is kept as it
// is (so the separator \?/ can be written inside quotes as well as outside). A '#' at the start of a
// token, outside quotes, starts a comment that runs to the end of the line. A trailing CR is dropped.
// Returns false with the reason in `error` for an unterminated quote or text glued to a closing quote.
bool Tokenize(std::string_view line, std::vector<Token>& tokens, std::string& error);

struct Directive;
class DirectiveTable;

struct Statement {
  int line = 0;
  const Directive* directive = nullptr;
  std::vector<Token> args;  // the tokens after the directive's name
};

struct ParseError {
  int line = 0;
  std::string message;
};

struct ParsedScript {
  std::vector<Statement> statements;
  std::vector<ParseError> errors;  // every malformed line, in line order
  bool ok() const { return errors.empty(); }
};

// The statements keep pointers into `table`, which must outlive them.
ParsedScript ParseScript(std::string_view text, const DirectiveTable& table);

}  // namespace lotus::host
