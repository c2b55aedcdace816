#pragma once

#include "Platform/Clipboard.h"

#include <QStringList>

// Clipboard kept in memory; remembers every text set, in order, transient ones marked.
class FakeClipboard : public Clipboard
{
    Q_OBJECT

public:
    using Clipboard::Clipboard;

    QString text() const override { return m_text; }
    void setText(const QString& text) override;
    void setTransientText(const QString& text) override;
    void clear() override;
    bool isOwned() const override { return m_owned; }

    // Whether a text set makes the clipboard this process's at once (as the X server's answer
    // does), or only once setOwned() says so.
    void setOwnedOnSet(bool owned) { m_ownedOnSet = owned; }
    void setOwned(bool owned);

    QStringList history() const { return m_history; }
    // Whether the text on it now was put there as transient.
    bool isTransient() const { return m_transient; }

private:
    QString m_text;
    QStringList m_history;
    bool m_transient = false;
    bool m_owned = false;
    bool m_ownedOnSet = true;
};
