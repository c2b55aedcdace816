#pragma once

#include "Services/ContextEngine/ContextRecords.h"

#include <QDateTime>
#include <QWidget>

#include <optional>

class ContextEngine;
class QLabel;
class QVBoxLayout;

// The developer panel's context inspector: what the context engine knows of the user's screen
// (its last snapshot: application, window, document, focus, selection, text, the processes in
// the application's shells, the project and its git state, recent files, the recognised screen
// text) and its event log, newest first. "Снять сейчас" takes a new snapshot. Keeps nothing of
// its own: every change the engine announces draws it anew.
class ContextSection : public QWidget
{
    Q_OBJECT

public:
    explicit ContextSection(ContextEngine& engine, QWidget* parent = nullptr);

    // Everything under the header for this snapshot and log, as drawn at `now` (the ages of
    // recent files count up to it).
    static QWidget* body(const std::optional<ContextSnapshot>& snapshot, const QList<ContextEvent>& events,
                         const QDateTime& now, QWidget* parent = nullptr);

private:
    void redraw();

    ContextEngine& m_engine;
    QVBoxLayout* m_layout = nullptr;
    QWidget* m_body = nullptr;
};
