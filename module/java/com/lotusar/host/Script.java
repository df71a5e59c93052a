package com.lotusar.host;

import java.util.ArrayList;
import java.util.List;
import java.util.Map;

/**
 * A scenario script as text, read by the rules of the scenario runner: one directive per line, blanks
 * between arguments, a double quote at the start of an argument keeps blanks in it (with \" and \\ as
 * its escapes; every other backslash stays, so the separator \?/ reads the same inside and outside
 * quotes), and a '#' at the start of an argument outside quotes starts a comment. The whole script
 * is checked before any line runs.
 */
final class Script {
    record Token(String text, boolean quoted) {}

    record Statement(int line, Directives.Directive directive, List<Token> args) {}

    record Error(int line, String message) {}

    final List<Statement> statements = new ArrayList<>();
    final List<Error> errors = new ArrayList<>();

    static final class TokenError extends Exception {
        private static final long serialVersionUID = 1L;

        TokenError(String message) {
            super(message);
        }
    }

    static Script parse(String text, Map<String, Directives.Directive> table) {
        final Script script = new Script();
        if (text.startsWith("\uFEFF")) {
            text = text.substring(1);
        }
        final String[] lines = text.split("\n", -1);
        for (int i = 0; i < lines.length; ++i) {
            final int number = i + 1;
            final List<Token> tokens;
            try {
                tokens = tokenize(lines[i]);
            } catch (TokenError e) {
                script.errors.add(new Error(number, e.getMessage()));
                continue;
            }
            if (tokens.isEmpty()) {
                continue;
            }
            final Token head = tokens.get(0);
            final Directives.Directive directive = head.quoted() ? null : table.get(head.text());
            if (directive == null) {
                script.errors.add(new Error(number, Directives.unknown(head.text())));
                continue;
            }
            final List<Token> args = List.copyOf(tokens.subList(1, tokens.size()));
            final String why = directive.check().apply(args);
            if (why != null) {
                script.errors.add(new Error(number, directive.name() + ": " + why));
                continue;
            }
            script.statements.add(new Statement(number, directive, args));
        }
        return script;
    }

    static List<Token> tokenize(String line) throws TokenError {
        if (line.endsWith("\r")) {
            line = line.substring(0, line.length() - 1);
        }
        final List<Token> tokens = new ArrayList<>();
        final int n = line.length();
        int i = 0;
        while (true) {
            while (i < n && blank(line.charAt(i))) {
                ++i;
            }
            if (i >= n || line.charAt(i) == '#') {
                return tokens;
            }
            if (line.charAt(i) != '"') {
                final int start = i;
                while (i < n && !blank(line.charAt(i))) {
                    ++i;
                }
                tokens.add(new Token(line.substring(start, i), false));
                continue;
            }
            final int column = i + 1;
            final StringBuilder text = new StringBuilder();
            boolean closed = false;
            ++i;
            while (i < n) {
                final char c = line.charAt(i);
                if (c == '"') {
                    closed = true;
                    ++i;
                    break;
                }
                if (c == '\\' && i + 1 < n && (line.charAt(i + 1) == '"' || line.charAt(i + 1) == '\\')) {
                    text.append(line.charAt(i + 1));
                    i += 2;
                    continue;
                }
                text.append(c);
                ++i;
            }
            if (!closed) {
                throw new TokenError("unterminated quote (opened at column " + column + ")");
            }
            if (i < n && !blank(line.charAt(i))) {
                throw new TokenError("text right after the closing quote at column " + i
                        + " (separate arguments with a blank)");
            }
            tokens.add(new Token(text.toString(), true));
        }
    }

    private static boolean blank(char c) {
        return c == ' ' || c == '\t';
    }
}
