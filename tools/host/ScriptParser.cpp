/*
 * Turns script text into statements ready to run, or into a list of errors. ParseScript cuts the
 * text at line feeds, has Tokenize split each line, looks up the first token in the directive
 * table and lets that directive check the rest. A bad line adds one error and parsing goes on, so
 * one pass reports them all.
 */
#include "tools/host/ScriptParser.h"

#include "tools/host/Directive.h"

namespace lotus::host {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

bool Tokenize(std::string_view line, std::vector<Token>& tokens, std::string& error) {
  tokens.clear();
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  std::size_t i = 0;
  const std::size_t n = line.size();
  while (true) {
    while (i < n && IsBlank(line[i])) ++i;
    // Tested only where a token starts, so a#b stays one token.
    if (i >= n || line[i] == '#') return true;
    Token token;
    token.column = static_cast<int>(i) + 1;
    if (line[i] != '"') {
      const std::size_t start = i;
      while (i < n && !IsBlank(line[i])) ++i;
      token.text = std::string(line.substr(start, i - start));
      tokens.push_back(std::move(token));
      continue;
    }
    token.quoted = true;
    ++i;
    bool closed = false;
    while (i < n) {
      const char c = line[i];
      if (c == '"') {
        closed = true;
        ++i;
        break;
      }
      // A backslash that ends the line escapes nothing; it is kept, and the quote then counts as
      // unterminated.
      if (c == '\\' && i + 1 < n && (line[i + 1] == '"' || line[i + 1] == '\\')) {
        token.text += line[i + 1];
        i += 2;
        continue;
      }
      token.text += c;
      ++i;
    }
    if (!closed) {
      error = "unterminated quote (opened at column " + std::to_string(token.column) + ")";
      return false;
    }
    if (i < n && !IsBlank(line[i])) {
      // i counts from 0 and is already past the quote, so it equals the quote's 1-based column:
      // for "ab"c it is 4.
      error = "text right after the closing quote at column " + std::to_string(i) +
              " (separate arguments with a blank)";
      return false;
    }
    tokens.push_back(std::move(token));
  }
}

ParsedScript ParseScript(std::string_view text, const DirectiveTable& table) {
  ParsedScript script;
  // A byte-order mark is what some editors put in front of a UTF-8 file; it is not part of line 1.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  int lineNumber = 0;
  std::size_t start = 0;
  // Text that ends in a newline yields one more, empty line, which is skipped for having no
  // tokens. The last pass sets start to size + 1, and that ends the loop.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    ++lineNumber;
    start = end + 1;

    std::vector<Token> tokens;
    std::string error;
    if (!Tokenize(line, tokens, error)) {
      script.errors.push_back({lineNumber, error});
      continue;
    }
    if (tokens.empty()) continue;
    // A quoted first word is not looked up, so it is reported as unknown even when a directive has
    // that name.
    const Directive* directive = tokens.front().quoted ? nullptr : table.Find(tokens.front().text);
    if (directive == nullptr) {
      script.errors.push_back({lineNumber, "unknown directive \"" + tokens.front().text + "\""});
      continue;
    }
    Statement statement;
    statement.line = lineNumber;
    statement.directive = directive;
    statement.args.assign(tokens.begin() + 1, tokens.end());
    if (auto why = directive->check(statement.args)) {
      script.errors.push_back({lineNumber, directive->name + ": " + *why});
      continue;
    }
    script.statements.push_back(std::move(statement));
  }
  return script;
}

}  // namespace lotus::host
