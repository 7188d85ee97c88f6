/*
 * Turns the words after a command's name into options with their values and into operands, checked
 * against the option table the caller passes in. ParseArguments fills a TArguments in one pass
 * from left to right and throws TUsageError at the first word it cannot accept; Has, Value and
 * Values then search what it recorded. Values stay text until WholeNumber converts one and checks
 * its range.
 */
#include "cli/Arguments.h"

#include <charconv>
#include <limits>

#include "cli/CliSupport.h"

#include <algorithm>

namespace nfo::cli {

std::string OptionSpelling(const TOption& option)
{
    std::string text(option.Short);
    if (!option.Short.empty() && !option.Long.empty())
        text += ", ";
    text += option.Long;
    if (!option.Argument.empty()) {
        text += ' ';
        text += option.Argument;
    }
    return text;
}

bool TArguments::Has(const TOption& option) const
{
    // Options are matched by address, not by spelling: ask with the same TOption object that was
    // in the parser's table, as a copy would never be found.
    return std::ranges::any_of(FGiven, [&](const auto& given) { return given.first == &option; });
}

std::optional<std::string> TArguments::Value(const TOption& option) const
{
    for (const auto& [given, value] : FGiven)
        if (given == &option)
            return value;
    return std::nullopt;
}

std::vector<std::string> TArguments::Values(const TOption& option) const
{
    std::vector<std::string> values;
    for (const auto& [given, value] : FGiven)
        if (given == &option)
            values.push_back(value);
    return values;
}

TArguments ParseArguments(std::string_view command, std::span<const TOption* const> options,
                          const std::vector<std::string>& args)
{
    TArguments parsed;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
            continue;
        }
        // A lone "-" names standard input or output.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            parsed.FOperands.push_back(arg);
            continue;
        }
        // Only a whole word matches, so "--format=X" or "-j4" is unknown. An option's empty Short
        // or Long cannot match, as `arg` has at least two characters here.
        const auto found = std::ranges::find_if(
            options, [&](const TOption* option) { return arg == option->Short || arg == option->Long; });
        if (found == options.end())
            throw TUsageError(std::string(command) + ": unknown option " + arg);
        const TOption& option = **found;
        // The last of two outputs (or formats, or scales) winning silently
        // would write something the user did not ask for.
        if (!option.Repeatable && parsed.Has(option)) {
            std::string names(option.Short);
            if (!option.Short.empty() && !option.Long.empty())
                names += '/';
            names += option.Long;
            throw TUsageError(std::string(command) + ": " + names + " can be given only once");
        }
        std::string value;
        if (!option.Argument.empty()) {
            if (i + 1 >= args.size())
                throw TUsageError(arg + " needs an argument");
            // The next word is taken whatever it looks like: in "-o -- x" the value is "--", and
            // options do not end there.
            value = args[++i];
        }
        // Only the pointer is kept, so the option must outlive the result.
        parsed.FGiven.emplace_back(&option, std::move(value));
    }
    return parsed;
}

bool AsksForHelp(const std::vector<std::string>& args)
{
    // No option table is consulted, so a "-h" standing as another option's argument counts too.
    for (const std::string& arg : args) {
        if (arg == "--")
            return false;
        if (arg == "--help" || arg == "-h")
            return true;
    }
    return false;
}

int WholeNumber(const TOption& option, std::string_view text, int least, int most)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Stopping short of the end refuses "12x", and a number too large for int arrives as an error.
    if (error == std::errc() && end == text.data() + text.size() && value >= least && value <= most)
        return value;
    const std::string name(option.Long.empty() ? option.Short : option.Long);
    throw TUsageError(name + " takes a whole number " +
                      (most == std::numeric_limits<int>::max() ? std::to_string(least) + " or more"
                                                                : "from " + std::to_string(least) + " to " +
                                                                      std::to_string(most)) +
                      ", not \"" + std::string(text) + "\"");
}

} // namespace nfo::cli
