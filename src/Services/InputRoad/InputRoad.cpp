#include "Services/InputRoad/InputRoad.h"

#include "Core/Base/LogCategory.h"
#include "Core/Base/PauseFor.h"
#include "Platform/HeldModifierWait.h"
#include "Platform/PasteKeystrokePoster.h"

KESTRO_LOGGING_CATEGORY(lcInputRoad, "InputRoad")

namespace {

// The X keysym of the Return key.
constexpr unsigned long kReturnKeysym = 0xff0d;
constexpr qsizetype kChunkUnits = 16;

} // namespace

InputRoad::InputRoad(Platform platform, Target target)
    : m_platform(platform), m_target(std::move(target)), m_owned(!m_target.owner.isNull())
{}

bool InputRoad::isStopped() const
{
    return gone() || (m_target.stopped && m_target.stopped());
}

bool InputRoad::holdsFront()
{
    DesktopInput& desktop = m_platform.desktop;
    if (m_target.process == 0) {
        return true;
    }
    return desktop.activeProcess() == m_target.process &&
           (m_target.window == 0 || desktop.activeWindow() == m_target.window);
}

bool InputRoad::grabbed(Needs needs)
{
    if (needs == Needs::Nothing) {
        return false;
    }
    const InputGrabs::Holder holder =
        needs == Needs::Keyboard ? m_platform.grabs.keyboard() : m_platform.grabs.pointer();
    return holder == InputGrabs::Holder::Another;
}

QCoro::Task<bool> InputRoad::modifiersUp(std::function<HeldModifiers()> look)
{
    if (isStopped()) {
        co_return false;
    }
    co_await HeldModifierWait::untilUp([this, look] { return isStopped() ? HeldModifiers::None : look(); });
    co_return !isStopped();
}

// The four checks, the stop first: each wait before them let another window, a grab or a stop come.
QCoro::Task<InputRoad::Result> InputRoad::checked(Needs needs)
{
    if (isStopped()) {
        co_return Result::Stopped;
    }
    if (!holdsFront()) {
        qCWarning(lcInputRoad, "окно %lu не в фокусе: ввод остановлен", m_target.window);
        co_return Result::NotFront;
    }
    if (grabbed(needs)) {
        qCWarning(lcInputRoad, "%s держит другое окно: ввод остановлен",
                  needs == Needs::Keyboard ? "клавиатуру" : "мышь");
        co_return Result::Grabbed;
    }
    if (!m_target.holds) {
        co_return Result::Done;
    }
    const std::optional<QString> lost = co_await m_target.holds();
    if (isStopped()) {
        co_return Result::Stopped;
    }
    if (lost) {
        qCWarning(lcInputRoad, "%s: ввод остановлен", qUtf8Printable(*lost));
        co_return Result::NotFront;
    }
    co_return Result::Done;
}

QCoro::Task<InputRoad::Result> InputRoad::check(Needs needs)
{
    if (needs == Needs::Keyboard &&
        !co_await modifiersUp([this] { return m_platform.desktop.heldModifiers(); })) {
        co_return Result::Stopped;
    }
    co_return co_await checked(needs);
}

QCoro::Task<InputRoad::Typed> InputRoad::type(QString text, std::chrono::milliseconds afterChunk)
{
    DesktopInput& desktop = m_platform.desktop;
    qsizetype at = 0;
    while (at < text.size()) {
        qsizetype length = std::min<qsizetype>(kChunkUnits, text.size() - at);
        if (text.at(at + length - 1).isHighSurrogate() && at + length < text.size()) {
            ++length;
        }
        for (qsizetype done = 0; done < length;) {
            if (isStopped()) {
                co_return Typed{Result::Stopped, at + done};
            }
            const qsizetype mapped = desktop.mapKeys(QStringView(text).mid(at + done, length - done));
            // The keys typed on every spare key so far wait to be handled by their application.
            if (mapped == 0 && desktop.keysFreeLater()) {
                const std::chrono::milliseconds settle = desktop.mappingSettle();
                desktop.unmapKeys();
                co_await pauseFor(settle);
                continue;
            }
            if (mapped == 0) {
                co_return Typed{Result::NoKey, at + done};
            }
            co_await pauseFor(desktop.mappingSettle());
            // The checks come last thing before the keys: every wait above let another window, a
            // grab or a stop come.
            const Result cleared = co_await check(Needs::Keyboard);
            if (gone()) {
                co_return Typed{Result::Stopped, at + done};
            }
            if (cleared == Result::Done) {
                desktop.typeMapped();
                co_await pauseFor(desktop.mappingSettle());
                if (gone()) {
                    co_return Typed{Result::Stopped, at + done + mapped};
                }
            }
            desktop.unmapKeys();
            if (cleared != Result::Done) {
                co_return Typed{cleared, at + done};
            }
            done += mapped;
        }
        at += length;
        co_await pauseFor(afterChunk);
    }
    co_return Typed{Result::Done, at};
}

QCoro::Task<InputRoad::Result> InputRoad::press(QList<unsigned long> modifiers, unsigned long keysym)
{
    const Result cleared = co_await check(Needs::Keyboard);
    if (cleared != Result::Done) {
        co_return cleared;
    }
    co_return m_platform.desktop.pressKeys(modifiers, keysym) ? Result::Done : Result::NoKey;
}

QCoro::Task<InputRoad::Result> InputRoad::pressReturn()
{
    return press({}, kReturnKeysym);
}

QCoro::Task<InputRoad::Result> InputRoad::click(QPoint at, DesktopInput::Button button, int count)
{
    const Result cleared = co_await checked(Needs::Pointer);
    if (cleared != Result::Done) {
        co_return cleared;
    }
    DesktopInput& desktop = m_platform.desktop;
    desktop.movePointer(at);
    for (int i = 0; i < count; ++i) {
        desktop.button(button, true);
        desktop.button(button, false);
    }
    co_return Result::Done;
}

QCoro::Task<InputRoad::Result> InputRoad::paste(PasteKeystrokePoster& poster)
{
    // The poster's road may not let go of the keys the user holds: its own look says.
    if (!co_await modifiersUp([&poster] { return poster.heldModifiers(); })) {
        co_return Result::Stopped;
    }
    const Result cleared = co_await checked(Needs::Keyboard);
    if (cleared != Result::Done) {
        co_return cleared;
    }
    poster.postPaste();
    co_return Result::Done;
}

QCoro::Task<bool> InputRoad::bringForward(std::chrono::milliseconds settle, FrontWait wait)
{
    if (isStopped()) {
        co_return false;
    }
    if (m_target.window != 0) {
        m_platform.desktop.activate(m_target.window);
    }
    co_await pauseFor(settle);
    co_return co_await waitUntil(
        [this]() -> QCoro::Task<bool> {
            co_return holdsFront() && (!m_target.holds || !(co_await m_target.holds()));
        },
        [this] { return isStopped(); }, wait);
}

QCoro::Task<bool> InputRoad::waitUntil(std::function<QCoro::Task<bool>()> ready, StopTest stopped,
                                       FrontWait wait)
{
    for (int poll = 0; poll <= wait.polls; ++poll) {
        if (stopped && stopped()) {
            co_return false;
        }
        if (co_await ready()) {
            co_return !(stopped && stopped());
        }
        if (poll < wait.polls) {
            co_await pauseFor(wait.poll);
        }
    }
    co_return false;
}
