#pragma once

#include "Platform/Clipboard.h"

#include <QStringList>

// Clipboard kept in memory; remembers every text set, in order.
class FakeClipboard : public Clipboard
{
    Q_OBJECT

public:
    using Clipboard::Clipboard;

    QString text() const override { return m_text; }
    void setText(const QString& text) override;

    QStringList history() const { return m_history; }

private:
    QString m_text;
    QStringList m_history;
};
