#pragma once

#include <QHash>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <optional>

class KesMemory;

// The memory vault as a small graph for the agent island's memory view: the conversation in
// progress and at most 17 notes, the most linked first, joined where one links to the other, with
// up to 4 extra labels per note (its links to no note of the vault, then its topic headings).
// Built from notes and texts alone; `read` is the one part that touches the vault.
struct KesMemoryGraph
{
    struct Node
    {
        QString id;
        QString label;
        QPointF seed; // fractions of the drawing area's width and height

        friend bool operator==(const Node&, const Node&) = default;
    };

    struct Note
    {
        QString name; // the file name without ".md"
        QString text;
        bool isSession = false;
    };

    static constexpr auto currentID = "@сейчас";
    static constexpr int recentSessions = 3;
    static constexpr int maxNodes = 18;
    static constexpr int maxExtras = 4;
    static QString defaultCurrentLabel();

    QList<Node> nodes;
    QList<QStringList> edges;
    QHash<QString, QStringList> extras;

    friend bool operator==(const KesMemoryGraph&, const KesMemoryGraph&) = default;

    // `sessions` newest first. Every node id of the result is distinct.
    static KesMemoryGraph build(const std::optional<Note>& index, const QList<Note>& knowledge,
                                const QList<Note>& sessions, const QString& current,
                                const QString& currentLabel = defaultCurrentLabel());
    static QStringList links(const QString& text);
    static bool isSessionName(const QString& name);
    static QString label(const Note& note);
    static QStringList headings(const QString& text);

    // The graph of a vault on disk; never fails (what cannot be read is left out).
    static KesMemoryGraph read(const KesMemory& memory, const QString& current);
};
