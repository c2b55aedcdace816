#include "Core/Base/GraphemeCount.h"

#include <gtest/gtest.h>

TEST(GraphemeCountTest, CountsWhatTheUserSeesAsCharacters)
{
    EXPECT_EQ(graphemeCount(QStringLiteral("ёж")), 2);
    EXPECT_EQ(graphemeCount(QString::fromUtf8("e\xCC\x81")), 1);
    EXPECT_EQ(graphemeCount(QString::fromUtf8("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD")), 1);
    EXPECT_EQ(graphemeCount(QString()), 0);
}
