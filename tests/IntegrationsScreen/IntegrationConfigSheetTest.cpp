/*
 * Drives the settings sheet as a user would, typing into controls found by their schema key and
 * then pressing save or cancel. The sheet receives the schema and the current settings, and hands
 * edited settings back through saveRequested, while dismissRequested reports that it wants to
 * close. The tests connect follow() before acting so that both signals land in one Outcome. Much
 * of what they check is what a save must leave alone, such as keys outside the schema and values
 * nobody edited.
 */
#include "Features/Integrations/IntegrationConfigSheet.h"
#include "Shared/Components/D2Toggle.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Text that does not parse, or whose top level is not an object, yields an empty object without
// failing, so a typo here shows up later as missing fields.
QJsonObject json(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// One field for each kind of control the tests look up. "mode" has an enum and no type, and must
// still become a picker.
const QJsonObject kSheetSchema = json(R"({"type":"object","required":["folder"],"properties":{
    "folder":{"type":"string","title":"Папка"},
    "mode":{"enum":["a","b"],"title":"Режим"},
    "limit":{"type":"integer","title":"Лимит"},
    "on":{"type":"boolean","title":"Вкл"},
    "token":{"type":"string","title":"Ключ доступа","format":"password"}}})");

class IntegrationConfigSheetTest : public ::testing::Test
{
protected:
    // Runs the sheet the way the page does and reports what it handed back.
    struct Outcome
    {
        QList<QJsonObject> saved;
        int dismissals = 0;
    };

    // Both arguments are captured or connected by reference, so the outcome has to outlive the
    // sheet. The check inside the slot reports a second dismissal at the moment it happens.
    static void follow(IntegrationConfigSheet& sheet, Outcome& outcome)
    {
        QObject::connect(&sheet, &IntegrationConfigSheet::saveRequested,
                         [&outcome](const QJsonObject& config) { outcome.saved.append(config); });
        QObject::connect(&sheet, &IntegrationConfigSheet::dismissRequested, [&outcome] {
            EXPECT_EQ(outcome.dismissals, 0);
            ++outcome.dismissals;
        });
    }
};

TEST_F(IntegrationConfigSheetTest, EditsReachTheSavedSettingsAndNothingElseChanges)
{
    // "extra" is not in the schema and "token" is not edited, so both must come back as they went
    // in. "folder", "mode" and "on" start without a stored value.
    const QJsonObject initial = json(R"({"limit":3,"token":"s3cr3t","extra":{"keep":[1]}})");
    IntegrationConfigSheet sheet(QStringLiteral("Заметки"), kSheetSchema, initial);
    Outcome outcome;
    follow(sheet, outcome);
    sheet.show();

    ASSERT_EQ(sheet.fields().size(), 5);
    auto* limit = qobject_cast<QLineEdit*>(sheet.control(QStringLiteral("limit")));
    auto* folder = qobject_cast<QLineEdit*>(sheet.control(QStringLiteral("folder")));
    auto* mode = qobject_cast<QComboBox*>(sheet.control(QStringLiteral("mode")));
    auto* on = qobject_cast<D2Toggle*>(sheet.control(QStringLiteral("on")));
    auto* token = qobject_cast<QLineEdit*>(sheet.control(QStringLiteral("token")));
    ASSERT_TRUE(limit && folder && mode && on && token);
    EXPECT_EQ(limit->text(), QStringLiteral("3"));
    // The picker shows its first option although nothing is stored. The expected result below has
    // no "mode", so a default that is merely displayed must not be saved.
    EXPECT_EQ(mode->currentText(), QStringLiteral("a"));
    // A secret is typed masked and cannot be copied out of the field.
    EXPECT_EQ(token->echoMode(), QLineEdit::Password);

    QTest::keyClicks(folder, QStringLiteral("Work"));
    // Selecting the text first makes the typed digit replace the 3 instead of being added to it.
    limit->selectAll();
    QTest::keyClicks(limit, QStringLiteral("4"));
    QTest::mouseClick(on, Qt::LeftButton);
    QTest::mouseClick(sheet.saveButton(), Qt::LeftButton);

    ASSERT_EQ(outcome.saved.size(), 1);
    // One press of save sends both signals, the settings and the request to close.
    EXPECT_EQ(outcome.dismissals, 1);
    QJsonObject expected = initial;
    expected.insert(QStringLiteral("folder"), QStringLiteral("Work"));
    // The field holds text, but an integer setting must return as a JSON number, not as a string.
    expected.insert(QStringLiteral("limit"), 4.0);
    expected.insert(QStringLiteral("on"), true);
    EXPECT_EQ(outcome.saved.first(), expected);
}

TEST_F(IntegrationConfigSheetTest, CancelHandsNothingBackAndANewSheetStartsFromTheCallersSettings)
{
    const QJsonObject initial = json(R"({"folder":"Входящие"})");
    Outcome outcome;
    {
        // The inner scope destroys this sheet before the next one is built, so nothing typed here
        // can carry over except through the caller's settings.
        IntegrationConfigSheet sheet(QStringLiteral("Заметки"), kSheetSchema, initial);
        follow(sheet, outcome);
        sheet.show();
        auto* folder = qobject_cast<QLineEdit*>(sheet.control(QStringLiteral("folder")));
        folder->clear();
        QTest::keyClicks(folder, QStringLiteral("Other"));
        QTest::mouseClick(sheet.cancelButton(), Qt::LeftButton);
    }
    EXPECT_TRUE(outcome.saved.isEmpty());
    EXPECT_EQ(outcome.dismissals, 1);

    // Built from the same settings object, so its text also shows that the cancelled edit did not
    // reach the caller's copy.
    IntegrationConfigSheet again(QStringLiteral("Заметки"), kSheetSchema, initial);
    EXPECT_EQ(qobject_cast<QLineEdit*>(again.control(QStringLiteral("folder")))->text(),
              QStringLiteral("Входящие"));
}

TEST_F(IntegrationConfigSheetTest, ASchemaWithoutFieldsSavesTheSettingsUnchanged)
{
    // Includes a null, which must stay a present key and not be dropped when the settings are
    // handed back.
    const QJsonObject initial = json(R"({"anything":[1,2],"n":null})");
    IntegrationConfigSheet sheet(QString(), json(R"({"type":"array"})"), initial);
    Outcome outcome;
    follow(sheet, outcome);
    sheet.show();

    EXPECT_TRUE(sheet.fields().isEmpty());
    // With no fields there is nothing to scroll and no scroll area is created, yet saving still
    // works and closes the sheet.
    EXPECT_EQ(sheet.findChild<QScrollArea*>(), nullptr);
    QTest::mouseClick(sheet.saveButton(), Qt::LeftButton);

    ASSERT_EQ(outcome.saved.size(), 1);
    EXPECT_EQ(outcome.saved.first(), initial);
    EXPECT_EQ(outcome.dismissals, 1);
}

TEST_F(IntegrationConfigSheetTest, ManyFieldsScrollInsideTheFixedFrame)
{
    QJsonObject properties;
    for (int i = 0; i < 30; ++i) {
        // Pads the number to two digits, giving "field00" to "field29". QJsonObject keeps its keys
        // sorted, so without padding "field9" would come last.
        properties.insert(QStringLiteral("field%1").arg(i, 2, 10, QLatin1Char('0')),
                          QJsonObject{{QStringLiteral("type"), QStringLiteral("string")}});
    }
    const QJsonObject schema{{QStringLiteral("type"), QStringLiteral("object")},
                             {QStringLiteral("properties"), properties}};
    IntegrationConfigSheet sheet(QStringLiteral("Много"), schema, {});
    sheet.show();
    auto* scroll = sheet.findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    // The scroll range is known once the layout has run, so pending events are handled before it
    // is read.
    QCoreApplication::processEvents();

    EXPECT_EQ(sheet.size(), IntegrationConfigSheet::kSize);
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
    QWidget* last = sheet.control(QStringLiteral("field29"));
    scroll->ensureWidgetVisible(last);
    // A non-empty visible region shows that the last field can really be scrolled into view;
    // isVisible() would be true even for a clipped widget.
    EXPECT_TRUE(last->visibleRegion().boundingRect().height() > 0);
    EXPECT_TRUE(sheet.saveButton()->isVisible());
}

// A stored value missing from the options must not be silently swapped for the first one.
TEST_F(IntegrationConfigSheetTest, AStoredValueOutsideThePickersOptionsStaysUnlessAnOptionIsPicked)
{
    IntegrationConfigSheet sheet(QStringLiteral("Заметки"), kSheetSchema, json(R"({"mode":"legacy"})"));
    Outcome outcome;
    follow(sheet, outcome);
    auto* mode = qobject_cast<QComboBox*>(sheet.control(QStringLiteral("mode")));
    ASSERT_NE(mode, nullptr);
    // Index -1 means that no option is selected, so the unknown value can appear as placeholder
    // text. This differs from a missing value, where the first option is shown.
    EXPECT_EQ(mode->currentIndex(), -1);
    EXPECT_EQ(mode->placeholderText(), QStringLiteral("legacy"));
    // Reads the form directly, without pressing save, to show that building the controls has not
    // already changed the settings.
    EXPECT_EQ(sheet.form().savedConfig(), json(R"({"mode":"legacy"})"));
}

} // namespace
