#pragma once

#include "Platform/AccessibleTree.h"

#include <QHash>
#include <QJsonObject>
#include <QRect>
#include <QString>

#include <mutex>
#include <optional>

// One numbered element of an observation: the object on the bus, its role word and its frame.
struct UIElementRef
{
    AccessibleRef element;
    QString role;
    std::optional<QRect> frame;
};

// A visible cell of a table in an application's window: its zero-based column and row (-1 when
// the table does not tell), its text and its frame.
struct UITableCell
{
    int column = -1;
    int row = -1;
    QString value;
    QRect frame;
};

// What one look at an application brought: the rendered tree and the elements behind its numbers.
struct UIObservation
{
    qint64 pid = 0;
    QString app;
    QString bundleID;
    QString window;
    std::optional<QRect> windowFrame;
    QString tree;
    std::optional<int> focused;
    QString selection;
    QHash<int, UIElementRef> elements;
    int shown = 0;
    int skipped = 0;
    double readTime = 0;
    bool axTrusted = false;
    // The annotated window picture (base64 JPEG) when an outside tool made the observation.
    QString screenshot;
    // Sent under "id": an element number is honoured only against the observation of this id.
    QString id;

    // The "observation" message: masked texts only, never the pid, frames or the element table.
    QJsonObject payload(const std::optional<QString>& replyTo) const;
};

// The observation stored last and the elements behind its numbers; element numbers run 1..n and
// mean nothing against any other observation. Each store replaces it; nothing empties it.
// Thread-safe.
class UIElementRegistry
{
public:
    void store(const UIObservation& observation);
    std::optional<UIElementRef> element(int number) const;
    std::optional<UIObservation> last() const;

private:
    mutable std::mutex m_mutex;
    std::optional<UIObservation> m_last;
};
