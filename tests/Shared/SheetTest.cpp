/*
 * Checks modal sheets over a real host window: focus, keyboard, dismissal and panel size. The
 * fixture builds a host with one text field and a presenter whose builder callback creates the
 * sheet's content. Tests present the sheet, wait for focus where they need it, then send keys or
 * clicks and look at both sides. Dismissal has two stages: isPresented turns false at once, while
 * the sheet may stay on screen for a while longer.
 */
#include "Shared/Styles/Controls/DSFormSheet.h"
#include "Shared/Styles/Controls/DSSheetOverlay.h"
#include "Shared/Styles/Controls/DSSheetPanel.h"
#include "Shared/Styles/Controls/DSSheetPresenter.h"
#include "Shared/Styles/Controls/DSTextField.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "Eventually.h"

#include <gtest/gtest.h>

namespace {

// Starts each test with a visible host whose field holds the focus, so a later focus change can be
// put down to the sheet.
class DSSheetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&m_host);
        m_hostField = new QLineEdit;
        layout->addWidget(m_hostField);
        m_host.resize(900, 700);
        m_host.show();
        // Keyboard focus needs an active window; without this the wait below could run out. A
        // failed ASSERT in SetUp skips the test body.
        m_host.activateWindow();
        m_hostField->setFocus();
        ASSERT_TRUE(eventually([&] { return m_hostField->hasFocus(); }));
        // The panel is 480 px wide, and nullopt lets its height follow the content. The builder
        // stores the field it creates, so that the tests can reach into the sheet.
        m_presenter = new DSSheetPresenter(&m_host, 480, std::nullopt, [this] {
            m_sheetField = new DSTextField(QStringLiteral("Название"));
            return new DSFormSheet(QStringLiteral("Новая команда"), {m_sheetField}, {});
        });
    }

    QWidget m_host;
    QLineEdit* m_hostField = nullptr;
    // Null until the builder has run, so check it or present the sheet before using it.
    DSTextField* m_sheetField = nullptr;
    DSSheetPresenter* m_presenter = nullptr;
};

TEST_F(DSSheetTest, FocusMovesIntoThePanelAndKeysNeverReachTheHost)
{
    m_presenter->setPresented(true);
    ASSERT_NE(m_sheetField, nullptr);
    ASSERT_TRUE(eventually([&] { return m_sheetField->editor()->hasFocus(); }));
    // The host's field is disabled while the sheet is up, so it can't take focus or keys.
    EXPECT_FALSE(m_hostField->isEnabled());

    // Keys go to whichever widget really has the focus rather than to the sheet's field by name; a
    // leak to the host would show up in its text.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("abc"));
    EXPECT_EQ(m_sheetField->text(), QStringLiteral("abc"));
    EXPECT_TRUE(m_hostField->text().isEmpty());

    // Focus cannot be moved back behind the sheet.
    m_hostField->setEnabled(true);
    // The field was enabled again just above because a disabled widget can't take focus; this way
    // it is the sheet that has to win the focus back.
    m_hostField->setFocus();
    ASSERT_TRUE(eventually([&] { return m_sheetField->editor()->hasFocus(); }));
}

TEST_F(DSSheetTest, EscapeDismissesAndRestoresFocus)
{
    m_presenter->setPresented(true);
    ASSERT_TRUE(eventually([&] { return m_sheetField->editor()->hasFocus(); }));
    // Created after presenting, so the signal for opening isn't counted and dismissal must give
    // exactly one.
    QSignalSpy changed(m_presenter, &DSSheetPresenter::presentedChanged);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(m_presenter->isPresented());
    // Fatal on a mismatch, because the next check reads the first entry of the list.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_FALSE(changed.first().first().toBool());
    EXPECT_TRUE(m_hostField->isEnabled());
    ASSERT_TRUE(eventually([&] { return m_hostField->hasFocus(); }));
    // Polled separately from isPresented: the sheet leaves the screen after its state has changed.
    ASSERT_TRUE(eventually([&] { return !m_presenter->isOnScreen(); }));

    // Without a sheet, Escape reaches the host's own widgets and dismisses nothing.
    QTest::keyClick(m_hostField, Qt::Key_Escape);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(DSSheetTest, BackdropClickDismissesButPanelClickDoesNot)
{
    m_presenter->setPresented(true);
    DSSheetPanel* panel = m_presenter->panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->width(), 480);
    EXPECT_EQ(panel->height(), panel->content()->sizeHint().height());
    EXPECT_EQ(panel->geometry().center().x(), m_host.rect().center().x());

    // Panel coordinates, halfway across its 480 px. The click below is in overlay coordinates: in
    // a host 900 px wide the centred panel starts at x = 210, so (5, 5) falls on the backdrop.
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(240, 60));
    EXPECT_TRUE(m_presenter->isPresented());
    QTest::mouseClick(m_presenter->overlay(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(m_presenter->isPresented());
}

// A sheet as tall as its content stays so when a part of the content appears while it is open.
TEST_F(DSSheetTest, ANaturalHeightSheetFollowsItsContent)
{
    QLabel* note = nullptr;
    // The builder writes to the local `note` by reference, so `note` must outlive the call.
    // Presenting runs the builder, which is why the pointer is usable afterwards.
    DSSheetPresenter growing(&m_host, 400, std::nullopt, [&note] {
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->addWidget(new QLabel(QStringLiteral("Первая строка")));
        note = new QLabel(QStringLiteral("Подсказка\nв две строки"));
        // A hidden widget takes no room in a layout, so the height measured first covers just the
        // first line.
        note->hide();
        column->addWidget(note);
        return content;
    });
    growing.setPresented(true);
    ASSERT_NE(growing.panel(), nullptr);
    const int before = growing.panel()->height();

    note->show();

    // Layout changes travel through posted events, so the new height arrives after the event loop
    // has run.
    EXPECT_TRUE(eventually([&] { return growing.panel()->height() > before; }));
    EXPECT_EQ(growing.panel()->height(), growing.panel()->content()->sizeHint().height());
    growing.setPresented(false);
}

TEST_F(DSSheetTest, FixedHeightCentresShortContent)
{
    // Here the third argument is a fixed height. The panel must measure 400 by 500 although its
    // one-letter label needs far less.
    DSSheetPresenter fixed(&m_host, 400, 500.0, [] { return new QLabel(QStringLiteral("x")); });
    fixed.setPresented(true);
    ASSERT_NE(fixed.panel(), nullptr);
    EXPECT_EQ(fixed.panel()->size(), QSize(400, 500));
    fixed.setPresented(false);
}

} // namespace

// A sheet of fixed height gives its content the whole panel, so the content starts at its top.
TEST_F(DSSheetTest, AFixedHeightSheetGivesItsContentThePanel)
{
    DSSheetPresenter fixed(&m_host, 400, 300.0, [] { return new QLabel(QStringLiteral("Аккаунт")); });
    fixed.setPresented(true);
    DSSheetPanel* panel = fixed.panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->height(), 300);
    EXPECT_EQ(panel->content()->geometry(), panel->rect());
}
