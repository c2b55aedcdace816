#include "Services/Paste/KeystrokePasteCommandInvoker.h"

#include "Core/Base/LogCategory.h"
#include "Platform/PasteKeystrokePoster.h"

KESTRO_LOGGING_CATEGORY(lcPasteInvoker, "Paste")

KeystrokePasteCommandInvoker::KeystrokePasteCommandInvoker(PasteKeystrokePoster& poster) : m_poster(poster) {}

void KeystrokePasteCommandInvoker::invokeSyntheticPaste()
{
    qCInfo(lcPasteInvoker, "KeystrokePasteCommandInvoker: posting the paste chord");
    m_poster.postPaste();
}
