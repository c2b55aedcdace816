#include "Services/Paste/KeystrokePasteCommandInvoker.h"

#include "Core/Base/LogCategory.h"
#include "Platform/HeldModifierWait.h"
#include "Platform/PasteKeystrokePoster.h"

#include <QPointer>

KESTRO_LOGGING_CATEGORY(lcPasteInvoker, "Paste")

namespace {

// Runs on by itself once the task is dropped; the object `alive` ends it when it goes.
QCoro::Task<> pasteWhenUp(QPointer<QObject> alive, PasteKeystrokePoster& poster)
{
    co_await HeldModifierWait::untilUp(
        [alive, &poster] { return alive ? poster.heldModifiers() : HeldModifiers::None; });
    if (!alive) {
        co_return;
    }
    qCInfo(lcPasteInvoker, "KeystrokePasteCommandInvoker: posting the paste chord");
    poster.postPaste();
}

} // namespace

KeystrokePasteCommandInvoker::KeystrokePasteCommandInvoker(PasteKeystrokePoster& poster) : m_poster(poster) {}

QCoro::Task<> KeystrokePasteCommandInvoker::invokeSyntheticPaste()
{
    // Posts at once when nothing is held: the wait answers without suspending.
    return pasteWhenUp(&m_alive, m_poster);
}
