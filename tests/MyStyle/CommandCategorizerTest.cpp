/*
 * Feeds a table of command names and descriptions to CommandCategorizer::categorize and checks the
 * category name and icon that come back. The rows share no state, because the loop builds a fresh
 * CommandRecord for each, so a row can be added or moved without touching the others.
 */
#include "Features/MyStyle/Commands/CommandCategorizer.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandCategorizerTest, TheFirstMatchingStemDecidesTheCategory)
{
    struct Case
    {
        const char* name;
        const char* description;
        const char* category;
        const char* icon;
    };
    // Near misses stand beside hits: "Пунктуация" belongs to "Грамматика" and "Пункты" to
    // "Формат", so the shared letters "Пункт" alone cannot decide. Two empty texts give "AI" with
    // "sparkles", the result when nothing matches.
    const QList<Case> cases{
        {"English", "Translate to English", "Перевод", "globe"},
        {"Переведи", "Переведи текст", "AI", "sparkles"},
        {"Перевод", "на английский", "Перевод", "globe"},
        {"Неформально", "", "Тон", "briefcase"},
        {"Деловая переписка", "", "AI", "sparkles"},
        {"Интонация", "", "Тон", "briefcase"},
        {"Короче", "", "AI", "sparkles"},
        {"Сократи письмо", "", "Краткость", "scissors"},
        {"Пунктуация", "", "Грамматика", "checkmark.seal"},
        {"Пункты", "", "Формат", "list.bullet"},
        {"Ответ на письма", "", "AI", "sparkles"},
        {"Email", "", "Письмо", "envelope"},
        {"Убери воду", "", "AI", "sparkles"},
        {"Без канцелярита", "", "Стиль", "wand.and.stars"},
        {"", "", "AI", "sparkles"},
        // A decomposed "й" (и and a combining breve) still matches the composed stem.
        {"", "На англии\u0306ский", "Перевод", "globe"},
    };
    for (const Case& c : cases) {
        CommandRecord command;
        command.display_name = QString::fromUtf8(c.name);
        command.description = QString::fromUtf8(c.description);
        const auto category = CommandCategorizer::categorize(command);
        EXPECT_EQ(category.name, QString::fromUtf8(c.category)) << c.name << " / " << c.description;
        EXPECT_EQ(category.icon, QString::fromUtf8(c.icon)) << c.name;
    }
}

} // namespace
