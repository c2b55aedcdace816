#include "Platform/Fake/FakeClipboard.h"

void FakeClipboard::setText(const QString& text)
{
    m_text = text;
    m_history.append(text);
    m_transient = false;
}

void FakeClipboard::setTransientText(const QString& text)
{
    setText(text);
    m_transient = true;
}

void FakeClipboard::clear()
{
    m_text.clear();
    m_transient = false;
}
