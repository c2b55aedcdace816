/*
 * Finds the selected text in two stages that share one reading of the frontmost application. The
 * accessibility stage gives text, a firm "no selection" or "unavailable", and only the last leads
 * to the clipboard stage. That stage sends a copy shortcut, compares the clipboard's change count
 * before and after, reads the text and restores the saved contents. Both stages suspend, so the
 * object may be destroyed in between, and a QPointer is checked after a wait before members are
 * used again.
 */
#include "Services/TextTransform/SelectedTextCapture.h"

#include "Core/Base/GraphemeCount.h"
#include "Core/Base/LogCategory.h"
#include "Core/Base/PauseFor.h"
#include "Platform/Accessibility.h"
#include "Platform/CopyChordSending.h"
#include "Platform/HeldModifierWait.h"
#include "Platform/TerminalWindowClass.h"
#include "Services/TextTransform/CaptureClipboard.h"
#include "Services/TextTransform/FrontmostApplicationProviding.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <QCoro/QCoroFuture>

#include <chrono>

KESTRO_LOGGING_CATEGORY(lcSelectedText, "SelectedText")

namespace {

// Accessibility error codes, kept so the log lines read the same on every platform.
constexpr int kStatusCannotComplete = -25204;
constexpr int kStatusNoValue = -25212;

QString orUnknown(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("?") : text;
}

// Gives the names a terminal may be known by: the id "org.kde.konsole" yields itself, "konsole"
// and the display name. An id without a dot appears twice.
QStringList windowClassOf(const FrontmostApplication& application)
{
    const QString& id = application.appId;
    return {id, id.section(QLatin1Char('.'), -1), application.name};
}

} // namespace

SelectedTextCapture::SelectedTextCapture(const FrontmostApplicationProviding& frontmost,
                                         Accessibility& accessibility, CaptureClipboard& clipboard,
                                         CopyChordSending& copyChord, QObject* parent)
    : QObject(parent), m_frontmost(frontmost), m_accessibility(accessibility), m_clipboard(clipboard),
      m_copyChord(copyChord)
{}

const QStringList& SelectedTextCapture::clipboardFallbackAppIds()
{
    static const QStringList ids{"firefox",        "org.mozilla.firefox", "google-chrome", "chromium",
                                 "microsoft-edge", "brave-browser",       "opera",         "vivaldi"};
    return ids;
}

// Tries the id first and the process second. Ids match by prefix, so "google-chrome-stable" is
// covered by "google-chrome". Otherwise the directory of the running binary is searched for the
// archives Electron applications ship in their resources folder.
bool SelectedTextCapture::isBrowserOrElectron(const FrontmostApplication& application)
{
    for (const QString& prefix : clipboardFallbackAppIds()) {
        if (!application.appId.isEmpty() && application.appId.startsWith(prefix)) {
            return true;
        }
    }
    // Without a real process id there is no /proc entry to look up, so only the id could have
    // decided.
    if (application.processId <= 0) {
        return false;
    }
    const QFileInfo executable(QStringLiteral("/proc/%1/exe").arg(application.processId));
    const QDir directory = QFileInfo(executable.symLinkTarget()).dir();
    return directory.exists(QStringLiteral("resources/app.asar")) ||
           directory.exists(QStringLiteral("resources/electron.asar"));
}

bool SelectedTextCapture::isTerminal(const FrontmostApplication& application)
{
    return TerminalWindowClass::matches(windowClassOf(application));
}

bool SelectedTextCapture::hostsTerminal(const FrontmostApplication& application)
{
    return TerminalWindowClass::hostsTerminal(windowClassOf(application));
}

QCoro::Task<std::optional<QString>> SelectedTextCapture::capture()
{
    QPointer self(this);
    // Read once, before the first wait, so both stages judge the same application even if another
    // window comes to the front meanwhile.
    const std::optional<FrontmostApplication> application = m_frontmost.frontmostApplication();
    const AccessibilityReading reading = co_await readViaAccessibility(application);
    if (!self) {
        co_return std::nullopt;
    }
    if (reading.answer == AccessibilityAnswer::Text) {
        qCInfo(lcSelectedText) << "SelectedTextCapture: AX →" << graphemeCount(reading.text) << "chars";
        co_return reading.text;
    }
    // A firm answer ends the capture here, so no copy shortcut is sent and the clipboard stays as
    // it was.
    if (reading.answer == AccessibilityAnswer::NoSelection) {
        qCInfo(lcSelectedText) << "SelectedTextCapture: AX confirmed no selection";
        co_return std::nullopt;
    }
    qCInfo(lcSelectedText) << "SelectedTextCapture: AX unavailable, trying clipboard fallback";
    const std::optional<QString> copied = co_await readViaClipboard(application);
    // An empty copy counts as no selection, which keeps the promise that a returned text is never
    // empty.
    if (!self || !copied || copied->isEmpty()) {
        qCInfo(lcSelectedText) << "SelectedTextCapture: no selected text found";
        co_return std::nullopt;
    }
    qCInfo(lcSelectedText) << "SelectedTextCapture: clipboard fallback →" << graphemeCount(*copied)
                           << "chars";
    co_return copied;
}

// The application is taken by value because the coroutine may suspend, and its own copy stays
// valid until it finishes.
QCoro::Task<SelectedTextCapture::AccessibilityReading>
SelectedTextCapture::readViaAccessibility(std::optional<FrontmostApplication> application)
{
    if (!application) {
        qCInfo(lcSelectedText) << "SelectedTextCapture: AX — no frontmost app";
        // A default reading carries the answer Unavailable, which sends capture() on to the
        // clipboard stage.
        co_return AccessibilityReading{};
    }
    qCInfo(lcSelectedText).noquote() << QStringLiteral("SelectedTextCapture: AX — frontmost app: %1 (%2)")
                                            .arg(orUnknown(application->name), orUnknown(application->appId));
    // An editor with a built-in terminal gets no copy shortcut, so its selection is asked for here
    // even where the accessibility tree may be off.
    if (isBrowserOrElectron(*application) && !hostsTerminal(*application)) {
        qCInfo(lcSelectedText)
            << "SelectedTextCapture: AX — browser/electron detected, using clipboard fallback";
        co_return AccessibilityReading{};
    }
    const AccessibleSelection selection = co_await m_accessibility.focusedSelection(application->processId);
    co_return interpret(selection, *application);
}

// Sorts a selection into the three answers. No focus, no reply or an object of another process
// becomes Unavailable, so the clipboard is tried; a non-text object or an empty text becomes
// NoSelection, which stops the capture. With process 500 in front, an object of process 700 is
// ignored, but a frontmost process id of 0 or less turns that comparison off.
SelectedTextCapture::AccessibilityReading
SelectedTextCapture::interpret(const AccessibleSelection& selection, const FrontmostApplication& application)
{
    using Status = AccessibleSelection::Status;
    // An answer about another process's object would describe a window that is not in front.
    const bool otherProcess = selection.status != Status::NoFocus &&
                              selection.status != Status::Unavailable && application.processId > 0 &&
                              selection.object.processId != application.processId;
    if (selection.status == Status::NoFocus || otherProcess) {
        qCInfo(lcSelectedText).noquote()
            << QStringLiteral("SelectedTextCapture: AX — no focused element (status=%1), trying clipboard")
                   .arg(kStatusNoValue);
        return {};
    }
    if (selection.status == Status::Unavailable) {
        qCInfo(lcSelectedText).noquote()
            << QStringLiteral("SelectedTextCapture: AX — status %1, trying clipboard")
                   .arg(kStatusCannotComplete);
        return {};
    }
    if (selection.status == Status::NotText) {
        qCInfo(lcSelectedText) << "SelectedTextCapture: AX — non-text element (attributeUnsupported)";
        return {AccessibilityAnswer::NoSelection, {}};
    }
    if (selection.text.isEmpty()) {
        return {AccessibilityAnswer::NoSelection, {}};
    }
    return {AccessibilityAnswer::Text, selection.text};
}

// Every case in which Control+C must not be sent returns before the clipboard is touched. After
// that the order is fixed: wait for the modifiers, note the count, take the snapshot, send the
// shortcut, wait, compare, read and restore.
QCoro::Task<std::optional<QString>>
SelectedTextCapture::readViaClipboard(std::optional<FrontmostApplication> application)
{
    if (!application) {
        qCInfo(lcSelectedText) << "SelectedTextCapture: clipboard — no frontmost app, no copy shortcut sent";
        co_return std::nullopt;
    }
    if (isTerminal(*application)) {
        qCInfo(lcSelectedText) << "SelectedTextCapture: clipboard — terminal in front, no copy shortcut sent";
        co_return std::nullopt;
    }
    if (hostsTerminal(*application)) {
        // Its terminal, if that has the focus, would take Ctrl+C as an interrupt.
        qCInfo(lcSelectedText) << "SelectedTextCapture: clipboard — editor with a built-in terminal in "
                                  "front, no copy shortcut sent";
        co_return std::nullopt;
    }
    // The lambda below also goes through this pointer, so it reports no held modifiers once the
    // object is gone.
    QPointer self(this);
    // Modifier keys the user still holds (those of the shortcut that asked) would change the chord
    // where the keys cannot let go of them.
    co_await HeldModifierWait::untilUp(
        [self] { return self ? self->m_copyChord.heldModifiers() : HeldModifiers::None; });
    if (!self) {
        co_return std::nullopt;
    }
    // The count must be taken before the shortcut is sent; taken later, it could already include
    // the copy, which would then look like no change.
    const qint64 savedCount = m_clipboard.changeCount();
    const std::optional<ClipboardSnapshot> saved = m_clipboard.snapshot();
    m_copyChord.sendCopyChord();
    qCInfo(lcSelectedText) << "SelectedTextCapture: clipboard — sent Ctrl+C, waiting...";
    // The target application needs time to answer the shortcut. The wait has to suspend and not
    // block, because QtCaptureClipboard's count moves only while the event loop runs.
    co_await pauseFor(std::chrono::milliseconds(kClipboardWaitMs));
    if (!self) {
        co_return std::nullopt;
    }
    const qint64 currentCount = m_clipboard.changeCount();
    qCInfo(lcSelectedText).noquote() << QStringLiteral(
                                            "SelectedTextCapture: clipboard — changeCount was %1, now %2")
                                            .arg(savedCount)
                                            .arg(currentCount);
    // If the count was 7 and is still 7, nothing was copied: the text now on the clipboard is the
    // user's older content, not a selection, and there is nothing to restore. At 8 the text below
    // is taken as the selection.
    if (currentCount == savedCount) {
        co_return std::nullopt;
    }
    // The text has to be read before the restore, which replaces it.
    const std::optional<QString> copied = m_clipboard.text();
    // A clipboard that held nothing gave no snapshot; the empty one used instead clears it, so the
    // copied selection does not stay behind.
    m_clipboard.restore(saved.value_or(ClipboardSnapshot()));
    co_return copied;
}
