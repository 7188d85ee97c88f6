/*
 * Holds the fixed table of commands, which Commands exposes in order and FindCommand searches by
 * exact, case-sensitive name.
 */
#include "cli/Commands.h"

namespace nfo::cli {

// Each is defined in its own file.
extern const TCommand ComposeCommand, SettingsCommand, RenderCommand, FontsCommand;
// A const object at namespace scope is local to its source file by default; `extern` lets the
// table refer to definitions elsewhere.
extern const TCommand DizCommand, BatchCommand;

namespace {

const TCommand* const Table[] = {&ComposeCommand, &SettingsCommand, &RenderCommand, &FontsCommand,
                                  &DizCommand,     &BatchCommand};

} // namespace

std::span<const TCommand* const> Commands()
{
    return Table;
}

const TCommand* FindCommand(std::string_view name)
{
    for (const TCommand* command : Table)
        if (command->Name == name)
            return command;
    return nullptr;
}

} // namespace nfo::cli
