#include "cli/Commands.h"

namespace nfo::cli {

namespace {

const TCommand* const Table[] = {&ComposeCommand, &SettingsCommand, &RenderCommand, &FontsCommand};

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
