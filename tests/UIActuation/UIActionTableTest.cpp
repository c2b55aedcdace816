#include "Services/UIActuation/UIActionTable.h"
#include "Services/UIActuation/UIActuator.h"

#include <gtest/gtest.h>

// The one table of the UI actions: the names advertised and their order, each name found exactly
// as written, and which actions give the screen a moment before the observation after them.
namespace UIActionTableSuite {

namespace {

TEST(UIActionTableTest, AdvertisesTheSeventeenActionsInOrderEachFoundByItsOwnName)
{
    const QStringList advertised = {
        QStringLiteral("press"),        QStringLiteral("set_value"),  QStringLiteral("focus"),
        QStringLiteral("show_menu"),    QStringLiteral("read_text"),  QStringLiteral("click"),
        QStringLiteral("drag"),         QStringLiteral("scroll"),     QStringLiteral("hover"),
        QStringLiteral("type_text"),    QStringLiteral("press_keys"), QStringLiteral("select_menu"),
        QStringLiteral("activate_app"), QStringLiteral("quit_app"),   QStringLiteral("list_windows"),
        QStringLiteral("focus_window"), QStringLiteral("wait")};
    EXPECT_EQ(UIActuator::supported().join(u' ').toStdString(), advertised.join(u' ').toStdString());
    ASSERT_EQ(UIActionTable::kinds().size(), std::size_t(advertised.size()));
    for (qsizetype i = 0; i < advertised.size(); ++i) {
        const QString& name = advertised.at(i);
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(&UIActionTable::kinds()[std::size_t(i)], UIActionTable::find(name));
        EXPECT_TRUE(UIActuator::handles(name));
        EXPECT_FALSE(UIActuator::handles(name.toUpper()));
        EXPECT_FALSE(UIActuator::handles(name + QLatin1Char(' ')));
    }
    EXPECT_EQ(UIActionTable::find(QStringLiteral("teleport")), nullptr);
}

TEST(UIActionTableTest, OnlyWaitReadTextAndListWindowsObserveWithoutAPause)
{
    const QStringList atOnce = {QStringLiteral("wait"), QStringLiteral("read_text"),
                                QStringLiteral("list_windows")};
    for (const QString& name : UIActuator::supported()) {
        EXPECT_EQ(UIActionTable::settles(name), !atOnce.contains(name)) << name.toStdString();
    }
    // The pause depends on the name alone: an unknown one, answered UNSUPPORTED, is paused after.
    EXPECT_TRUE(UIActionTable::settles(QStringLiteral("teleport")));
    EXPECT_TRUE(UIActionTable::settles(QStringLiteral("Wait")));
}

} // namespace

} // namespace UIActionTableSuite
