/*
 * Tests the input line from typing to sending. Text and files are collected in the view, submit()
 * passes both to the recorded actions and then clears them, and the placeholder, button and hint
 * follow what is there to send.
 */
#include "Features/AgentIsland/IslandInputBar.h"
#include "Features/AgentIsland/IslandStyle.h"
#include "IslandTestSupport.h"

#include <QLineEdit>

#include <gtest/gtest.h>

using namespace IslandTest;

TEST(IslandInputBar, ContentIgnoresTabsAndSpaceSeparatorsButNotLineBreaks)
{
    // A line break counts as content even on its own, unlike tabs and spaces, the no-break space
    // among them.
    const std::pair<QString, bool> cases[] = {
        {QString(), false},
        {QStringLiteral(" \t "), false},
        {QStringLiteral("\u00A0\u2003"), false},
        {QStringLiteral("\n"), true},
        {QStringLiteral("  да "), true},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(IslandInputBar::hasContent(text), expected) << text.toStdString();
}

TEST(IslandInputBar, SubmitSendsTextAndFilesOnceAndEmptiesBoth)
{
    Island island;
    AgentIslandView& view = island.view;
    Calls& calls = island.calls;
    view.setHover(true);
    QLineEdit& input = view.input();

    input.setText(QStringLiteral("  \t"));
    EXPECT_FALSE(view.canSend());
    EXPECT_FALSE(view.sendButton().isEnabled());
    EXPECT_EQ(view.sendButton().look().text, IslandStyle::off());
    // With nothing to send, submit() makes no call and also leaves the typed blanks in place.
    view.submit();
    EXPECT_TRUE(calls.log.isEmpty());
    EXPECT_EQ(input.text(), QStringLiteral("  \t"));

    view.add({QStringLiteral("/tmp/a.txt"), QStringLiteral("/tmp/b.png"), QStringLiteral("/tmp/a.txt")});
    EXPECT_EQ(view.files(), (QStringList{QStringLiteral("/tmp/a.txt"), QStringLiteral("/tmp/b.png")}));
    EXPECT_EQ(input.placeholderText(), QStringLiteral("Что сделать с файлом?"));
    // The text is still blank here: a file alone is enough to enable sending.
    EXPECT_EQ(view.sendButton().look().fill, IslandStyle::lavender());
    view.removeFile(QStringLiteral("/tmp/b.png"));
    input.setText(QStringLiteral("  прочитай "));
    view.submit();
    // The first call emptied text and files, so the second finds nothing and a double press sends
    // once.
    view.submit();
    EXPECT_EQ(calls.log, QStringList{QStringLiteral("send")});
    EXPECT_EQ(calls.sentText, QStringLiteral("  прочитай ")) << "the text goes as typed";
    EXPECT_EQ(calls.sentFiles, QStringList{QStringLiteral("/tmp/a.txt")});
    EXPECT_TRUE(input.text().isEmpty());
    EXPECT_TRUE(view.files().isEmpty());
    EXPECT_EQ(input.placeholderText(), QStringLiteral("Напишите агенту — или просто скажите"));

    // The attach button adds what the chooser gives, in its order, without repeats.
    QStringList offered{QStringLiteral("/d/x.pdf"), QStringLiteral("/d/folder"), QStringLiteral("/d/x.pdf")};
    Island chooser;
    auto actions = recording(chooser.calls);
    // A second view on the same model, with its own answer for the chooser; `offered` is held by
    // reference and is declared first to outlive it.
    actions.chooseFiles = [&offered] { return offered; };
    AgentIslandView attaching(chooser.model, chooser.context, actions);
    attaching.attach();
    EXPECT_EQ(attaching.files(), (QStringList{QStringLiteral("/d/x.pdf"), QStringLiteral("/d/folder")}));
    EXPECT_EQ(attaching.footerHint().text(),
              QStringLiteral("Enter — отправить · файл можно бросить прямо на чёлку"));
    // The hint follows the model's phase while the view stays closed to the pointer.
    enter(chooser.model, IslandPhase::yourTurn);
    EXPECT_EQ(attaching.footerHint().text(), QStringLiteral("Ваш ход — скажите или напишите"));
}
