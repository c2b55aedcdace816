#include "Services/Paste/ClipboardPasteboardWriter.h"

#include "Platform/Clipboard.h"

ClipboardPasteboardWriter::ClipboardPasteboardWriter(Clipboard& clipboard) : m_clipboard(clipboard) {}

void ClipboardPasteboardWriter::setPlainText(const QString& text)
{
    m_clipboard.setText(text);
}
