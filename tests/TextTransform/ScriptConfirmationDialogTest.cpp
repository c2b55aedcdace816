#include "Features/ScriptConfirmation/ScriptConfirmationDialog.h"

#include "AgentPrinters.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

QPushButton* button(QMessageBox& box, const char* title)
{
    for (QAbstractButton* candidate : box.buttons()) {
        if (candidate->text() == QString::fromUtf8(title)) {
            return qobject_cast<QPushButton*>(candidate);
        }
    }
    return nullptr;
}

TEST(ScriptConfirmationDialogTest, RunsOnlyWhenTheUserChoosesToRun)
{
    ScriptConfirmationDialog dialog;
    QList<bool> answers;
    const auto record = [&](bool accepted) { answers.append(accepted); };

    dialog.confirm(QStringLiteral("tell application \"Notes\""), QStringLiteral("Notes"), record);
    ASSERT_TRUE(dialog.openBox());
    EXPECT_EQ(dialog.openBox()->detailedText(), QStringLiteral("tell application \"Notes\""));
    EXPECT_TRUE(dialog.openBox()->text().contains(QStringLiteral("«Notes»")));
    EXPECT_EQ(dialog.openBox()->defaultButton(),
              button(*dialog.openBox(), ScriptConfirmationDialog::kCancelTitle));
    button(*dialog.openBox(), ScriptConfirmationDialog::kRunTitle)->click();

    dialog.confirm(QStringLiteral("script"), std::nullopt, record);
    button(*dialog.openBox(), ScriptConfirmationDialog::kCancelTitle)->click();

    dialog.confirm(QStringLiteral("first"), std::nullopt, record);
    dialog.confirm(QStringLiteral("second"), std::nullopt, record);
    dialog.openBox()->reject();

    EXPECT_EQ(answers, QList<bool>({true, false, false, false}));
}

// The target application's name is the server's text: a link in it must stay text, never become
// something to click.
TEST(ScriptConfirmationDialogTest, TheServersApplicationNameIsShownAsWritten)
{
    ScriptConfirmationDialog dialog;
    const QString name = QStringLiteral("<a href=\"file:///etc/passwd\">Notes</a>");
    dialog.confirm(QStringLiteral("script"), name, [](bool) {});
    ASSERT_TRUE(dialog.openBox());

    EXPECT_EQ(dialog.openBox()->textFormat(), Qt::PlainText);
    auto* label = dialog.openBox()->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_TRUE(label->text().contains(name));
    dialog.openBox()->reject();
}

} // namespace
