/*
 * Checks that text is counted and cut by the characters a user perceives, not by code units or
 * code points, so a combining mark or a skin tone stays with its base.
 */
#include "Core/Base/GraphemeCount.h"

#include <gtest/gtest.h>

TEST(GraphemeCountTest, CountsWhatTheUserSeesAsCharacters)
{
    EXPECT_EQ(graphemeCount(QStringLiteral("ёж")), 2);
    EXPECT_EQ(graphemeCount(QString::fromUtf8("e\xCC\x81")), 1);
    EXPECT_EQ(graphemeCount(QString::fromUtf8("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD")), 1);
    EXPECT_EQ(graphemeCount(QString()), 0);
    EXPECT_EQ(graphemeCount(QStringLiteral("👍🏽 e\u0301")), 3);
}

TEST(GraphemeCountTest, LeftGraphemesNeverSplitsACharacter)
{
    const QString thumb = QString::fromUtf8("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD");
    const QString accented = QString::fromUtf8("e\xCC\x81");
    const QString text = thumb + accented + QStringLiteral("ж");
    EXPECT_EQ(leftGraphemes(text, 0), QString());
    EXPECT_EQ(leftGraphemes(text, 1), thumb);
    EXPECT_EQ(leftGraphemes(text, 2), thumb + accented);
    EXPECT_EQ(leftGraphemes(text, 3), text);
    // A limit beyond the text's three characters gives the whole text, without padding or failing.
    EXPECT_EQ(leftGraphemes(text, 10), text);
    EXPECT_EQ(leftGraphemes(QString(), 5), QString());
}
