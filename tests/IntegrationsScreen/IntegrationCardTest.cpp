/*
 * Shows integration cards built from handmade rows, clicks them and watches their signals. The
 * card works as a view of its row: a click leaves as toggleRequested or configureRequested, and
 * the switch goes on showing the row's state. The other tests check how a name picks an icon and
 * how long texts fit a given width.
 */
#include "Features/Integrations/IntegrationCard.h"
#include "Features/Integrations/ElidedLabel.h"
#include "Features/Integrations/IntegrationIcon.h"
#include "Shared/Components/D2ConfigButton.h"
#include "Shared/Components/D2Toggle.h"
#include "Shared/Styles/Controls/DSLabel.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QJsonObject kSchema{{QStringLiteral("type"), QStringLiteral("object")},
                          {QStringLiteral("properties"),
                           QJsonObject{{QStringLiteral("folder"),
                                        QJsonObject{{QStringLiteral("type"), QStringLiteral("string")}}}}}};

// Without settings the schema is empty, hasConfig() is false and the card gets no settings button
// at all.
IntegrationRow row(bool isEnabled, bool withSettings)
{
    return IntegrationRow{QStringLiteral("apple_notes"),
                          QStringLiteral("Заметки"),
                          QStringLiteral("Сохраняет текст в заметку."),
                          QStringLiteral("app"),
                          QStringLiteral("open"),
                          isEnabled,
                          {},
                          withSettings ? kSchema : QJsonObject()};
}

TEST(IntegrationCardTest, TheIconFollowsTheNameNotTheDisplayName)
{
    // Matching ignores case and finds a word inside a longer name, as in "autoreminders".
    // "calendar_notes" contains two known words and resolves to "notes", so the order of the
    // checks matters. An empty result means no image.
    const QList<std::pair<const char*, const char*>> cases{
        {"Apple_NOTES", "notes"},
        {"google_calendar", "calendar"},
        {"autoreminders", "reminder"},
        {"safari_tabs", "safari"},
        {"calendar_notes", "notes"},
        {"telegram", ""},
        {"", ""},
    };
    for (const auto& [name, image] : cases) {
        EXPECT_EQ(IntegrationIcon::imageFor(QString::fromUtf8(name)), QString::fromUtf8(image)) << name;
    }
    // "Notes" stands in the display name alone, so an icon chosen from that text would give this
    // card an image.
    IntegrationRow displayOnly = row(true, false);
    displayOnly.name = QStringLiteral("mail");
    displayOnly.displayName = QStringLiteral("Notes for mail");
    IntegrationCard card(displayOnly);
    EXPECT_TRUE(card.findChild<IntegrationIcon*>()->image().isEmpty());
}

TEST(IntegrationCardTest, TheSwitchAsksForTheChangeButKeepsShowingTheRow)
{
    for (const bool isEnabled : {false, true}) {
        IntegrationCard card(row(isEnabled, false));
        // QTest clicks the centre of a widget by default, so the card needs a real size and layout
        // before its children can be hit.
        card.resize(420, 160);
        card.show();
        QSignalSpy asked(&card, &IntegrationCard::toggleRequested);

        QTest::mouseClick(card.toggle(), Qt::LeftButton);

        ASSERT_EQ(asked.size(), 1);
        // The signal carries the wanted state, the opposite of the current one, while the switch
        // itself stays put because the change has not been confirmed.
        EXPECT_EQ(asked.first().first().toBool(), !isEnabled);
        EXPECT_EQ(card.toggle()->isChecked(), isEnabled);
        EXPECT_EQ(card.configButton(), nullptr);
    }
}

TEST(IntegrationCardTest, SettingsOpenOnlyWhileTheIntegrationIsOn)
{
    for (const bool isEnabled : {false, true}) {
        IntegrationCard card(row(isEnabled, true));
        card.resize(420, 160);
        card.show();
        QSignalSpy configure(&card, &IntegrationCard::configureRequested);
        ASSERT_NE(card.configButton(), nullptr);
        EXPECT_EQ(card.configButton()->toolTip(), QStringLiteral("Настроить"));

        QTest::mouseClick(card.configButton(), Qt::LeftButton);
        // The point lies near the lower left corner of the 160-pixel card, away from the button.
        // The single request expected below shows that the card's background opens nothing.
        QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(5, 150));

        EXPECT_EQ(configure.size(), isEnabled ? 1 : 0);
        EXPECT_EQ(card.configButton()->isEnabled(), isEnabled);
        // A card that is switched off keeps its settings button, dimmed and disabled, instead of
        // hiding it.
        EXPECT_EQ(card.configButton()->opacity(), isEnabled ? 1.0 : 0.4);
    }
}

} // namespace

namespace {

TEST(IntegrationCardTest, ALongDescriptionWrapsInFullAndALongNameIsCutToOneLine)
{
    IntegrationRow long_row = row(true, true);
    long_row.displayName = QStringLiteral("Напоминания для всей семьи и рабочей команды сразу");
    long_row.description =
        QStringLiteral("Создаёт напоминание из продиктованной фразы: время и дата берутся из "
                       "текста, а всё остальное становится названием напоминания.");
    IntegrationCard shortCard(row(true, true));
    IntegrationCard card(long_row);
    // The height is taken from the card's own answer for this width; a smaller one could clip the
    // wrapped description.
    card.resize(430, card.heightForWidth(430));
    card.show();
    // Lets pending layout and resize events run, since the checks below read final widths and
    // heights.
    QCoreApplication::processEvents();

    DSLabel* description = card.findChild<DSLabel*>();
    ASSERT_NE(description, nullptr);
    EXPECT_GE(description->height(), description->heightForWidth(description->width()));
    // At equal width the extra height has to come from the description, because the long name
    // stays on one line.
    EXPECT_GT(card.heightForWidth(430), shortCard.heightForWidth(430));
    ElidedLabel* title = card.findChild<ElidedLabel*>();
    ASSERT_NE(title, nullptr);
    // U+2026 is the ellipsis character, which shows that the title was shortened and not merely
    // clipped.
    EXPECT_TRUE(title->text().endsWith(QChar(0x2026))) << title->text().toStdString();
    EXPECT_LE(title->fontMetrics().horizontalAdvance(title->text()), title->width());
}

} // namespace
