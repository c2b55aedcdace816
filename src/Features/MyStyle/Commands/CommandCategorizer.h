#pragma once

#include "Models/Commands/CommandRecord.h"

#include <QString>

// The category a command row shows, guessed from the words of the command's name and description:
// the first rule whose stem occurs in the lower-cased text wins, "AI" when none does.
class CommandCategorizer
{
public:
    struct Category
    {
        QString name;
        // The symbol's name in the design system's set.
        QString icon;

        friend bool operator==(const Category&, const Category&) = default;
    };

    static Category categorize(const CommandRecord& command);
};
