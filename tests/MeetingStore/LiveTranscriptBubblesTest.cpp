/*
 * Feeds the bubble builder cumulative transcripts at made-up times and checks how it cuts them
 * into utterances. Each apply call hands over a channel's whole text so far, and the newest bubble
 * shows what came after the channel's last pause. Time enters through the argument, so pauses need
 * no waiting. The results are compared as short strings holding the id, the speaker and the text.
 */
#include "Services/MeetingStore/LiveTranscriptBubbles.h"

#include <gtest/gtest.h>

namespace {

const QDateTime kStart = QDateTime::fromSecsSinceEpoch(1'800'000'000);

QDateTime at(double seconds)
{
    // Fractions survive down to the millisecond: at(0.5) is 500 ms after the start.
    return kStart.addMSecs(qint64(seconds * 1000));
}

QStringList texts(const LiveTranscriptBubbles& bubbles)
{
    QStringList result;
    for (const LiveBubble& bubble : bubbles.bubbles()) {
        result.append(QString::number(bubble.id) +
                      (bubble.isMe ? QStringLiteral(" me: ") : QStringLiteral(" them: ")) + bubble.text);
    }
    return result;
}

} // namespace

TEST(LiveTranscriptBubblesTest, AnUtteranceGrowsUntilAPauseThenANewBubbleHoldsOnlyTheNewWords)
{
    LiveTranscriptBubbles bubbles;
    EXPECT_TRUE(bubbles.apply(QStringLiteral("Добрый день!"), true, at(0)));
    EXPECT_TRUE(bubbles.apply(QStringLiteral("Добрый день, коллеги. Начнём?"), true, at(1)));
    EXPECT_EQ(texts(bubbles), QStringList{QStringLiteral("0 me: Добрый день, коллеги. Начнём")});

    // The gap since the last change is 2 s, so the bubble closes. Its words are skipped in the new
    // text, and the "?" between the two ends up in neither bubble.
    EXPECT_TRUE(bubbles.apply(QStringLiteral("Добрый день, коллеги. Начнём? Да."), true, at(3)));
    EXPECT_EQ(texts(bubbles), (QStringList{QStringLiteral("0 me: Добрый день, коллеги. Начнём"),
                                           QStringLiteral("1 me: Да")}));
}

TEST(LiveTranscriptBubblesTest, ChannelsInterleaveWithIdsSharedAcrossBoth)
{
    LiveTranscriptBubbles bubbles;
    bubbles.apply(QStringLiteral("Привет"), true, at(0));
    bubbles.apply(QStringLiteral("Здравствуйте"), false, at(0.5));
    // A bubble of the other channel in between does not close this one: the text still goes into
    // bubble 0.
    bubbles.apply(QStringLiteral("Привет, как дела"), true, at(1));
    EXPECT_EQ(texts(bubbles), (QStringList{QStringLiteral("0 me: Привет, как дела"),
                                           QStringLiteral("1 them: Здравствуйте")}));
}

TEST(LiveTranscriptBubblesTest, RepeatsAndTrailingMarksChangeNothingAndDoNotRenewThePause)
{
    LiveTranscriptBubbles bubbles;
    bubbles.apply(QStringLiteral("Один"), true, at(0));
    EXPECT_FALSE(bubbles.apply(QStringLiteral("Один"), true, at(1)));
    EXPECT_FALSE(bubbles.apply(QStringLiteral("Один… "), true, at(1.2)));
    // The pause counts from the last real change (0 s), so new words at 1.5 s open a bubble.
    EXPECT_TRUE(bubbles.apply(QStringLiteral("Один два"), true, at(1.5)));
    EXPECT_EQ(texts(bubbles), (QStringList{QStringLiteral("0 me: Один"), QStringLiteral("1 me: два")}));
}

TEST(LiveTranscriptBubblesTest, OffsetsCountCharactersNotCodeUnits)
{
    // "👍🏽" is four UTF-16 units but one character; "é" written as e + combining accent is one too.
    LiveTranscriptBubbles bubbles;
    bubbles.apply(QStringLiteral("👍🏽 e\u0301"), true, at(0));
    // The words already shown take 3 characters (emoji, space, é) but 7 UTF-16 units. Cutting at
    // unit 3 would split the emoji.
    bubbles.apply(QStringLiteral("👍🏽 e\u0301 ok"), true, at(2));
    EXPECT_EQ(texts(bubbles).last(), QStringLiteral("1 me: ok"));
}

TEST(LiveTranscriptBubblesTest, BubbleTextTrimsSpacesBreaksAndMarksAtBothEndsOnly)
{
    // The start is an offset in characters: 4 skips "раз." and leaves " два", trimmed to "два". A
    // start past the end, 20 in a text of 7, gives an empty string.
    const struct
    {
        QString text;
        qsizetype start;
        QString expected;
    } cases[] = {
        {QStringLiteral("\u00a0\t«Да», — сказал он.\u2028"), 0, QStringLiteral("«Да», — сказал он")},
        {QStringLiteral("…?!Ну;\nи:\u0085"), 0, QStringLiteral("Ну;\nи")},
        {QStringLiteral("коротко"), 20, QString()},
        {QStringLiteral("раз. два"), 4, QStringLiteral("два")},
    };
    for (const auto& item : cases) {
        EXPECT_EQ(LiveTranscriptBubbles::bubbleText(item.text, item.start), item.expected)
            << item.text.toStdString();
    }
}

TEST(LiveTranscriptBubblesTest, ClearingStartsAfresh)
{
    LiveTranscriptBubbles bubbles;
    bubbles.apply(QStringLiteral("Первое"), true, at(0));
    bubbles.clear();
    // Without the clearing this would be a repeat and return false. Numbering also begins at 0
    // again.
    EXPECT_TRUE(bubbles.apply(QStringLiteral("Первое"), true, at(0.5)));
    EXPECT_EQ(texts(bubbles), QStringList{QStringLiteral("0 me: Первое")});
}
