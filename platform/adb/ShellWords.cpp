#include "ShellWords.h"

#include <cctype>

namespace fakeadb {

namespace {

bool isNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Skips a "$..." expansion starting at line[i] == '$'; returns the index after it.
size_t skipExpansion(const std::string& line, size_t i)
{
    ++i;
    if (i >= line.size())
        return i;
    if (line[i] == '(' || line[i] == '{') {
        const char open = line[i];
        const char close = open == '(' ? ')' : '}';
        int depth = 0;
        for (; i < line.size(); ++i) {
            if (line[i] == open)
                ++depth;
            else if (line[i] == close && --depth == 0)
                return i + 1;
        }
        return i;
    }
    if (!isNameChar(line[i]))
        return i + 1; // $?, $$, $1 ...
    while (i < line.size() && isNameChar(line[i]))
        ++i;
    return i;
}

} // namespace

std::optional<ShellCommand> parseShellLine(const std::string& line, std::string& error)
{
    ShellCommand command;
    std::string word;
    bool inWord = false;
    bool redirectNext = false;
    auto finishWord = [&] {
        if (!inWord)
            return;
        if (redirectNext) {
            command.redirect = word;
            redirectNext = false;
        } else {
            command.words.push_back(word);
        }
        word.clear();
        inWord = false;
    };
    for (size_t i = 0; i < line.size();) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\n') {
            finishWord();
            ++i;
        } else if (c == '>') {
            finishWord();
            redirectNext = true;
            ++i;
        } else if (c == '\'') {
            const size_t end = line.find('\'', i + 1);
            if (end == std::string::npos) {
                error = "syntax error: unterminated quoted string";
                return std::nullopt;
            }
            word += line.substr(i + 1, end - i - 1);
            inWord = true;
            i = end + 1;
        } else if (c == '"') {
            inWord = true;
            ++i;
            for (;;) {
                if (i >= line.size()) {
                    error = "syntax error: unterminated quoted string";
                    return std::nullopt;
                }
                const char d = line[i];
                if (d == '"') {
                    ++i;
                    break;
                }
                if (d == '\\' && i + 1 < line.size() && std::string("$`\"\\\n").find(line[i + 1]) != std::string::npos) {
                    word += line[i + 1];
                    i += 2;
                } else if (d == '$') {
                    i = skipExpansion(line, i);
                } else if (d == '`') {
                    const size_t end = line.find('`', i + 1);
                    i = end == std::string::npos ? line.size() : end + 1;
                } else {
                    word += d;
                    ++i;
                }
            }
        } else if (c == '\\') {
            if (i + 1 < line.size())
                word += line[i + 1];
            inWord = true;
            i += 2;
        } else if (c == '$') {
            inWord = true;
            i = skipExpansion(line, i);
        } else if (c == '`') {
            const size_t end = line.find('`', i + 1);
            inWord = true;
            i = end == std::string::npos ? line.size() : end + 1;
        } else {
            word += c;
            inWord = true;
            ++i;
        }
    }
    finishWord();
    if (redirectNext) {
        error = "syntax error: unexpected newline";
        return std::nullopt;
    }
    return command;
}

} // namespace fakeadb
