/*
 * Checks QtClipboard against Qt's own clipboard in both directions, with text outside ASCII.
 */
#include "Platform/Linux/QtClipboard.h"

#include "QStringPrinter.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

TEST(QtClipboardTest, SetsAndReadsTheClipboardSelection)
{
    QtClipboard clipboard;
    const QString text = QStringLiteral("Привет, мир");

    clipboard.setText(text);

    EXPECT_EQ(QGuiApplication::clipboard()->text(QClipboard::Clipboard), text);
    EXPECT_EQ(clipboard.text(), text);
    // Changed behind the wrapper's back: text() must ask the clipboard each time and not return
    // what setText() was given.
    QGuiApplication::clipboard()->setText(QStringLiteral("from elsewhere"), QClipboard::Clipboard);
    EXPECT_EQ(clipboard.text(), QStringLiteral("from elsewhere"));
}

} // namespace
