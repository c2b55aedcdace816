/*
 * Checks that KeyboardMonitorView watches its key from construction, follows update() and falls
 * silent once destroyed. The view's callbacks append to m_reports, which is compared after the
 * queued calls are flushed.
 */
#include "Shared/Components/System/KeyboardMonitorView.h"

#include "Platform/ModifierKeyMapping.h"
#include "TestKeys.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

using M = ModifierKeyMapping;

using TestKeys::kA;
using TestKeys::kLeftShift;
using TestKeys::kSpace;

class KeyboardMonitorViewTest : public ::testing::Test
{
protected:
    // The caller gets the sole owner, so resetting the pointer ends the view. The callbacks
    // capture the fixture, which must outlive the view.
    std::unique_ptr<KeyboardMonitorView> make(quint16 code, bool usesFlags)
    {
        return std::make_unique<KeyboardMonitorView>(
            code, usesFlags, [this] { m_reports << QStringLiteral("down"); },
            [this] { m_reports << QStringLiteral("up"); });
    }

    QLineEdit m_field;
    QStringList m_reports;
};

using TestKeys::kDownUp;

TEST_F(KeyboardMonitorViewTest, HeldKeyReportsOncePressAndReleaseAndTypesNothing)
{
    auto view = make(kSpace.code, false);
    KeySender::press(m_field, kSpace);
    KeySender::press(m_field, kSpace, true);
    KeySender::press(m_field, kSpace, true);
    KeySender::release(m_field, kSpace);
    // Super does not suppress the report here: this press is the third entry, a second "down", and
    // has no "up" because no release follows.
    KeySender::press(m_field, kSpace, false, Qt::MetaModifier);
    KeySender::flushQueuedCalls();
    EXPECT_EQ(m_reports, (QStringList{QStringLiteral("down"), QStringLiteral("up"), QStringLiteral("down")}));
    EXPECT_EQ(m_field.text(), QString());

    KeySender::press(m_field, kA);
    EXPECT_EQ(m_field.text(), QStringLiteral("a"));
}

TEST_F(KeyboardMonitorViewTest, ModifierKeyModeAndKeysOutsideTheTable)
{
    auto view = make(M::kLeftShift, true);
    KeySender::press(m_field, kLeftShift);
    KeySender::release(m_field, kLeftShift);
    KeySender::flushQueuedCalls();
    EXPECT_EQ(m_reports, kDownUp);

    // Space is no modifier, so modifier mode leaves nothing watched and the key types again.
    view->update(kSpace.code, true);
    EXPECT_FALSE(view->isWatching());
    KeySender::press(m_field, kSpace);
    EXPECT_EQ(m_field.text(), QStringLiteral(" "));
}

TEST_F(KeyboardMonitorViewTest, NothingIsReportedOnceTheViewIsGone)
{
    auto view = make(kSpace.code, false);
    KeySender::press(m_field, kSpace);
    // The press is still queued when the view goes, so even its "down" must be lost.
    view.reset();
    KeySender::release(m_field, kSpace);
    KeySender::flushQueuedCalls();
    EXPECT_EQ(m_reports, QStringList{});
    EXPECT_EQ(m_field.text(), QString()) << "the release went through, typing nothing";
}

} // namespace
