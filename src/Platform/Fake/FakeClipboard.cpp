/*
 * Holds the text with its transient mark and ownership flag, and signals ownership only when it
 * changes.
 */
#include "Platform/Fake/FakeClipboard.h"

void FakeClipboard::setText(const QString& text)
{
    m_text = text;
    m_history.append(text);
    m_transient = false;
    if (m_ownedOnSet) {
        setOwned(true);
    }
}

void FakeClipboard::setOwned(bool owned)
{
    if (owned == m_owned) {
        return;
    }
    m_owned = owned;
    emit ownedChanged();
}

void FakeClipboard::setTransientText(const QString& text)
{
    // setText() resets the mark, so it is set afterwards.
    setText(text);
    m_transient = true;
}

void FakeClipboard::clear()
{
    m_text.clear();
    m_transient = false;
}
