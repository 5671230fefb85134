#pragma once
// The phone's shell as far as the desktop's commands need it: a command line
// split into words with the POSIX quoting rules (single quotes keep
// everything, double quotes and backslashes as sh has them) and one output
// redirection ("> FILE"). Nothing is ever run: a "$" expansion outside
// single quotes stands for what sh would put there, which the emulated phone
// has not got, so it expands to nothing; a backquote likewise.
#include <optional>
#include <string>
#include <vector>

namespace fakeadb {

struct ShellCommand
{
    std::vector<std::string> words;
    // The file of "> FILE"; empty without one.
    std::string redirect;
};

// Empty with the reason for an unterminated quote or a dangling ">".
std::optional<ShellCommand> parseShellLine(const std::string& line, std::string& error);

} // namespace fakeadb
