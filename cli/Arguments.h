#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nfo::cli {

/// One option of a command, declared once: the parser, the help texts and the
/// completion all read it.
struct TOption {
    std::string_view Short;    // "-o"; empty when there is none
    std::string_view Long;     // "--format"; empty when there is none
    std::string_view Argument; // what its argument is called in the help; empty for a flag
    std::string_view Help;     // one sentence or two, unwrapped
    bool Repeatable = false;
};

/// "-f, --format FORMAT": how the help lists an option.
std::string OptionSpelling(const TOption& option);

/// The whole number `text` of `option`, from `least` to `most`. Throws
/// TUsageError naming the option and the range.
int WholeNumber(const TOption& option, std::string_view text, int least, int most);

/// A command line split by the options of its command.
class TArguments {
public:
    bool Has(const TOption& option) const;
    /// The argument of an option that can be given once, if it was given.
    std::optional<std::string> Value(const TOption& option) const;
    /// The arguments of a repeatable option, in the order given.
    std::vector<std::string> Values(const TOption& option) const;
    /// The words that are no options: everything after "--", and "-" itself.
    const std::vector<std::string>& Operands() const { return FOperands; }

private:
    friend TArguments ParseArguments(std::string_view, std::span<const TOption* const>,
                                     const std::vector<std::string>&);

    std::vector<std::pair<const TOption*, std::string>> FGiven;
    std::vector<std::string> FOperands;
};

/// Splits `args` (the words after the command's name) by `options`. An
/// unknown option, a missing argument or an option given twice that can be
/// given once throws TUsageError, whose message starts with `command`.
TArguments ParseArguments(std::string_view command, std::span<const TOption* const> options,
                          const std::vector<std::string>& args);

/// True when `args` ask for help before any "--".
bool AsksForHelp(const std::vector<std::string>& args);

} // namespace nfo::cli
