/*
 * Drives the picker dialog through the widgets a user would touch. A fake source supplies one
 * window and one screen, present() opens the dialog, and the tests then look it up among the
 * application's top-level widgets. The callback copies what it is given into locals, which the
 * tests compare after clicking, rejecting or dismissing.
 */
#include "Platform/ScreenPicker/ScreenPickerDialog.h"
#include "Platform/Fake/FakeScreenCaptureSource.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A source listing one window and one screen.
FakeScreenCaptureSource listedSource()
{
    ScreenCaptureTarget window;
    window.kind = ScreenCaptureTarget::Kind::Window;
    window.windowId = 7;
    window.geometry = QRect(10, 10, 800, 600);
    window.title = QStringLiteral("Созвон");
    // The kind stays at its default, which the first test reads back as Screen.
    ScreenCaptureTarget screen;
    screen.geometry = QRect(0, 0, 1920, 1080);
    FakeScreenCaptureSource source;
    source.windows = {window, screen};
    return source;
}

// Hidden dialogs are passed over, so one that is closed but not yet deleted does not count as
// open. Null means no dialog is showing.
QDialog* openDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible()) {
            return dialog;
        }
    }
    return nullptr;
}

} // namespace

TEST(ScreenPickerDialog, ListsWindowsAndScreensAndAnswersWithTheChoice)
{
    FakeScreenCaptureSource source = listedSource();
    ScreenPickerDialog picker(source);
    std::optional<ScreenContentPicker::Answer> answer;
    picker.present([&](const ScreenContentPicker::Answer& given) { answer = given; });
    QDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    auto* list = dialog->findChild<QListWidget*>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Созвон (800×600)"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("Экран 1 (1920×1080)"));
    QPushButton* record = nullptr;
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("Записать")) {
            record = button;
        }
    }
    ASSERT_NE(record, nullptr);
    EXPECT_FALSE(record->isEnabled()) << "nothing chosen yet";
    // Row 1 is the screen, as the labels above have established; choosing it is what enables the
    // button.
    list->setCurrentRow(1);
    ASSERT_TRUE(record->isEnabled());
    record->click();
    ASSERT_TRUE(answer);
    ASSERT_TRUE(answer->chosen);
    EXPECT_EQ(answer->chosen->kind, ScreenCaptureTarget::Kind::Screen);
    EXPECT_EQ(answer->chosen->geometry, QRect(0, 0, 1920, 1080));
}

TEST(ScreenPickerDialog, CancellingAnswersWithNothingAndDismissingAnswersNot)
{
    FakeScreenCaptureSource source = listedSource();
    ScreenPickerDialog picker(source);
    int answers = 0;
    std::optional<ScreenContentPicker::Answer> answer;
    picker.present([&](const ScreenContentPicker::Answer& given) {
        ++answers;
        answer = given;
    });
    ASSERT_NE(openDialog(), nullptr);
    // The count is checked with no event loop run in between, so the answer must arrive within
    // reject() itself.
    openDialog()->reject();
    ASSERT_EQ(answers, 1);
    EXPECT_FALSE(answer->chosen);
    EXPECT_FALSE(answer->error);

    picker.present([&](const ScreenContentPicker::Answer&) { ++answers; });
    picker.dismiss();
    // Running the event loop gives a late answer the chance to show up. The count must stay at the
    // 1 left by the cancelled round.
    QTest::qWait(50);
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(openDialog(), nullptr);
}
