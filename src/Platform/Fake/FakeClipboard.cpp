#include "Platform/Fake/FakeClipboard.h"

void FakeClipboard::setText(const QString& text)
{
    m_text = text;
    m_history.append(text);
}
