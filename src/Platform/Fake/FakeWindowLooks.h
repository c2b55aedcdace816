#pragma once

#include "Platform/WindowLooks.h"

#include <QWindow>

// Looks kept in memory: it records the pictures it was given and the ones shown, and can be told
// to take none, as a window of another depth would.
class FakeWindowLooks : public WindowLooks
{
public:
    bool keep(const QWindow& window, QPoint at, const QList<QImage>& pictures) override
    {
        ++m_keeps;
        if (m_refuses) {
            drop();
            return false;
        }
        m_window = &window;
        m_at = at;
        m_pictures = pictures;
        return true;
    }
    bool show(const QWindow& window, qsizetype index) override
    {
        if (&window != m_window || index < 0 || index >= m_pictures.size()) {
            return false;
        }
        m_shown.append(index);
        return true;
    }
    void drop() override
    {
        m_window = nullptr;
        m_pictures.clear();
    }

    void setRefuses(bool refuses) { m_refuses = refuses; }
    int keeps() const { return m_keeps; }
    QPoint at() const { return m_at; }
    const QList<QImage>& pictures() const { return m_pictures; }
    const QList<qsizetype>& shown() const { return m_shown; }

private:
    bool m_refuses = false;
    int m_keeps = 0;
    const QWindow* m_window = nullptr;
    QPoint m_at;
    QList<QImage> m_pictures;
    QList<qsizetype> m_shown;
};
