/*
 * Checks how KeyCaptureView takes the first key pressed during a capture and stores it with its
 * mode. KeySender delivers key events to a QLineEdit, and the view is read after a flush because
 * its writes are queued. The field's text shows whether a key was kept from the widgets or went
 * through.
 */
#include "Shared/Components/System/KeyCaptureView.h"

#include "TestKeys.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

using TestKeys::kA;
using TestKeys::kCapsLock;
using TestKeys::kEscape;
using TestKeys::kLeftShift;
using TestKeys::kRightAlt;
using TestKeys::kSpace;

class KeyCaptureViewTest : public ::testing::Test
{
protected:
    void startCapture()
    {
        // Flushed right away, so that anything the switch queued is done before the test sends its
        // first key.
        m_capture.setCapturing(true);
        KeySender::flushQueuedCalls();
    }

    QLineEdit m_field;
    KeyCaptureView m_capture;
};

struct CaptureCase
{
    KeySender::Key key;
    bool usesFlags;
    const char* info;
};

// One view serves all rows, so each capture has to replace the key stored by the one before.
// Escape is captured like any other key and does not cancel.
TEST_F(KeyCaptureViewTest, CapturesAnyFirstKeyAndKeepsItFromTheWidgets)
{
    const CaptureCase cases[] = {
        {kSpace, false, "keyDown keyCode=57"},
        {kEscape, false, "keyDown keyCode=1"},
        {kRightAlt, true, "flagsChanged keyCode=100 modifier=true pressed=true"},
        {kLeftShift, true, "flagsChanged keyCode=42 modifier=true pressed=true"},
    };
    for (const auto& c : cases) {
        startCapture();
        KeySender::press(m_field, c.key);
        EXPECT_TRUE(m_capture.isCapturing()) << "writes are queued";
        KeySender::flushQueuedCalls();
        EXPECT_EQ(m_capture.keyCode(), c.key.code) << c.info;
        EXPECT_EQ(m_capture.usesFlagsChanged(), c.usesFlags) << c.info;
        EXPECT_FALSE(m_capture.isCapturing()) << c.info;
        EXPECT_EQ(m_capture.lastEventInfo(), QLatin1String(c.info));
        EXPECT_EQ(m_field.text(), QString()) << c.info;
    }
}

TEST_F(KeyCaptureViewTest, LockKeysAreNotCapturedButKeptFromTheWidgets)
{
    // A known key, so that the check below can tell an ignored Caps Lock from a captured one.
    m_capture.setKeyCode(kSpace.code);
    startCapture();
    KeySender::press(m_field, kCapsLock);
    KeySender::flushQueuedCalls();
    EXPECT_EQ(m_capture.lastEventInfo(),
              QStringLiteral("flagsChanged keyCode=58 modifier=false pressed=false"));
    EXPECT_TRUE(m_capture.isCapturing());
    EXPECT_EQ(m_capture.keyCode(), kSpace.code);

    // A release without a press updates the info but captures nothing.
    KeySender::release(m_field, kLeftShift);
    KeySender::flushQueuedCalls();
    EXPECT_EQ(m_capture.lastEventInfo(),
              QStringLiteral("flagsChanged keyCode=42 modifier=true pressed=false"));
    EXPECT_TRUE(m_capture.isCapturing());
}

TEST_F(KeyCaptureViewTest, ShiftThenLetterCapturesShiftAndTheLetterTypes)
{
    startCapture();
    KeySender::press(m_field, kLeftShift);
    KeySender::flushQueuedCalls();
    // The flush above has already ended the capture, so this letter passes to the field.
    KeySender::press(m_field, kA, false, Qt::ShiftModifier);
    KeySender::flushQueuedCalls();
    EXPECT_EQ(m_capture.keyCode(), kLeftShift.code);
    EXPECT_TRUE(m_capture.usesFlagsChanged());
    EXPECT_EQ(m_field.text(), QStringLiteral("a"));
}

TEST_F(KeyCaptureViewTest, RepeatsAndReleasesOfAKeyHeldBeforehandAreNotCaptured)
{
    startCapture();
    // The true marks an auto-repeat, as a key held since before the capture would send; it types
    // its letter and leaves no info.
    KeySender::press(m_field, kA, true);
    KeySender::release(m_field, kA);
    KeySender::flushQueuedCalls();
    EXPECT_TRUE(m_capture.isCapturing());
    EXPECT_EQ(m_capture.lastEventInfo(), QString());
    EXPECT_EQ(m_field.text(), QStringLiteral("a"));
}

TEST_F(KeyCaptureViewTest, StartingClearsTheInfoAndEndingFromTheHostKeepsTheKey)
{
    startCapture();
    KeySender::press(m_field, kRightAlt);
    KeySender::flushQueuedCalls();
    ASSERT_FALSE(m_capture.lastEventInfo().isEmpty());

    // A new start clears the info only. The stored key stays until another is captured, so ending
    // the capture without one keeps right Alt.
    startCapture();
    EXPECT_EQ(m_capture.lastEventInfo(), QString());
    m_capture.setCapturing(false);
    EXPECT_EQ(m_capture.keyCode(), kRightAlt.code);
    EXPECT_TRUE(m_capture.usesFlagsChanged());

    KeySender::press(m_field, kSpace);
    KeySender::flushQueuedCalls();
    EXPECT_EQ(m_field.text(), QStringLiteral(" ")) << "keys pass while not capturing";
    EXPECT_EQ(m_capture.keyCode(), kRightAlt.code);
}

} // namespace
