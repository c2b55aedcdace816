/*
 * Checks the updates tab in two ways. Its sentences come from static functions, tested with fixed
 * inputs and neither a widget nor a fixture. The card is tested with a live tab on the faked
 * update checker, where a click starts a check and the answer arrives later.
 */
#include "Features/Settings/SettingsUpdatesTab.h"

#include "SettingsTestFixture.h"
#include "Shared/Styles/Controls/DSButton.h"
#include "Shared/Styles/Controls/DSLabel.h"

#include <QTest>

namespace {

constexpr int kUpdatesWaitMs = 10000;

using SettingsUpdatesTabTest = SettingsTestFixture;

} // namespace

TEST(SettingsUpdatesTabTexts, TheLastCheckIsToldRelativeToToday)
{
    const QLocale locale(QLocale::Russian);
    // The present moment and the locale are passed in, so the expected texts do not depend on the
    // clock or the language of the machine.
    const QDateTime now(QDate(2026, 12, 17), QTime(15, 30));
    struct Case
    {
        std::optional<QDateTime> check;
        QString text;
    };
    const QDateTime today(QDate(2026, 12, 17), QTime(9, 5));
    // This is less than 24 hours before now, 15 hours and 31 minutes, and still counts as
    // yesterday: the calendar day decides, not the time elapsed. The check on the 14th is three
    // days back and gets its full date.
    const QDateTime yesterday(QDate(2026, 12, 16), QTime(23, 59));
    const QDateTime earlier(QDate(2026, 12, 14), QTime(8, 0));
    const Case cases[] = {
        {std::nullopt, QStringLiteral("Обновления ещё не проверялись")},
        {today, QStringLiteral("Проверено сегодня в 09:05")},
        {yesterday, QStringLiteral("Проверено вчера в 23:59")},
        {earlier, QStringLiteral("Проверено %1 08:00")
                      .arg(locale.toString(earlier.date(), QStringLiteral("d MMM yyyy")))},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SettingsUpdatesTab::lastCheckText(c.check, now, locale), c.text);
    }
    // With no known version a dash takes its place, so the line never ends in a bare name.
    EXPECT_EQ(SettingsUpdatesTab::versionLine(QString()), QStringLiteral("Kestro —"));
    EXPECT_EQ(SettingsUpdatesTab::versionLine(QStringLiteral("1.2.0")), QStringLiteral("Kestro 1.2.0"));
}

// "Проверить" asks the package manager; the card shows the new date and the answer while it stays
// open. The package manager installs updates, so the automatic-install option is not offered.
TEST_F(SettingsUpdatesTabTest, ACheckUpdatesTheCardWhileItIsOpen)
{
    SettingsUpdatesTab tab(m_platform.updates(), QStringLiteral("1.0.0"));
    tab.show();
    EXPECT_EQ(tab.versionLabel()->text(), QStringLiteral("Kestro 1.0.0"));
    EXPECT_EQ(tab.lastCheckLabel()->text(), QStringLiteral("Обновления ещё не проверялись"));
    EXPECT_TRUE(tab.optionsSection()->isHidden());

    tab.checkButton()->click();
    // The outcome label becomes visible only when the answer is in, which makes it the sign to
    // wait for. It could not count as visible if the tab were not shown.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab.outcomeLabel()->isVisible(); }, kUpdatesWaitMs));
    EXPECT_EQ(tab.outcomeLabel()->text(), QStringLiteral("Установлена последняя версия."));
    // The check is stamped with the real time, so only the part before the hour can be compared.
    EXPECT_TRUE(tab.lastCheckLabel()->text().startsWith(QStringLiteral("Проверено сегодня в ")));
    EXPECT_TRUE(tab.checkButton()->isEnabled());
}

TEST(SettingsUpdatesTabTexts, EveryOutcomeHasASentence)
{
    using Outcome = UpdateChecker::Outcome;
    const std::pair<Outcome, QString> cases[] = {
        {Outcome::UpToDate, QStringLiteral("Установлена последняя версия.")},
        {Outcome::UpdateAvailable,
         QStringLiteral("Доступна версия 2.0: установите её через менеджер пакетов.")},
        {Outcome::NotFromPackageManager,
         QStringLiteral(
             "Эта копия установлена не из пакета: обновите её тем же способом, каким установили.")},
        {Outcome::Failed, QStringLiteral("Не удалось проверить обновления.")},
    };
    for (const auto& [outcome, text] : cases) {
        // Each outcome gets the same pair of versions, yet only the UpdateAvailable sentence
        // quotes one, the second: 2.0.
        UpdateChecker::CheckResult result{outcome,
                                          PackageVersions{QStringLiteral("1.0"), QStringLiteral("2.0")}};
        EXPECT_EQ(SettingsUpdatesTab::outcomeText(result), text);
    }
}
