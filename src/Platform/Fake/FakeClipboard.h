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

    QStringList history() const { return m_history; }
    // Whether the text on it now was put there as transient.
    bool isTransient() const { return m_transient; }

private:
    QString m_text;
    QStringList m_history;
    bool m_transient = false;
};
