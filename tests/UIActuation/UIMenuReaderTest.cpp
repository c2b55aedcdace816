/*
 * Pins how a query picks one title from a list: letter case is ignored, a beginning or an inner
 * part is enough, the answer is an index, and -1 means none.
 */
#include "Services/UIActuation/UIMenuReader.h"

#include <gtest/gtest.h>

namespace {

TEST(UIMenuReaderTest, MatchesATitleExactlyThenByItsBeginningThenAnywhere)
{
    EXPECT_EQ(UIMenuReader::match(QStringLiteral("сохр"),
                                  {QStringLiteral("Открыть"), QStringLiteral("Сохранить…")}),
              1);
    EXPECT_EQ(UIMenuReader::match(QStringLiteral("рыть"),
                                  {QStringLiteral("Открыть"), QStringLiteral("Сохранить…")}),
              0);
    EXPECT_EQ(UIMenuReader::match(QStringLiteral("x"), {QStringLiteral("Открыть")}), -1);
}

} // namespace
