#pragma once

#include "Platform/AccessibleTree.h"
#include "Services/UIActuation/UIAttributes.h"
#include "Services/UIActuation/UIObservation.h"

#include <QStringList>

#include <chrono>
#include <functional>

// Reads one application's window into a numbered text tree (its header naming the application,
// the window, its other windows, the menu bar's entries and the selection). Runs on the accessibility layer's
// thread inside one request: every element costs one pipelined read, the walk stops at the limits (elements
// shown, visited, depth, time) and what it cut is counted. Password fields are never asked for their text.
class UITreeReader
{
public:
    // One numbered element of a reading as the tree holds it, for callers that want the tree
    // itself rather than its text: its number (the key of the observation's element), its depth
    // below the window (popups outside the window start again at 0), its role word, its uncut and
    // unmasked texts and its states.
    struct Row
    {
        int number = 0;
        int depth = 0;
        QString role;
        QString label;
        QString value;
        QString help;
        bool selected = false;
        bool enabled = true;
        bool focused = false;
    };

    static constexpr int kMaxShown = 350;
    static constexpr int kMaxVisited = 5000;
    static constexpr int kMaxDepth = 45;
    static constexpr std::chrono::milliseconds kTimeBudget{2500};

    using Mask = std::function<QString(const QString&)>;

    UITreeReader(AccessibleTree& tree, Mask mask);

    // Reads the application's window: the observation without its id (the caller stamps it).
    // Without the session's accessibility switch, or without an application, the no-access
    // observation.
    UIObservation read(qint64 pid, const QString& app, const std::optional<QString>& bundleID = std::nullopt);
    // The same reading, with its numbered elements also listed in `rows` in the order numbered.
    UIObservation read(qint64 pid, const QString& app, QList<Row>& rows);
    // The observation of an application whose tree cannot be read.
    static UIObservation noAccess(qint64 pid, const QString& app, const std::optional<QString>& bundleID,
                                  bool trusted);

private:
    // One element that survives in the tree: its role pair (AX words), label (title, else
    // description, else placeholder; a row without one its row text), value, help and states.
    struct Node
    {
        AccessibleRef ref;
        QString role;
        QString subrole;
        std::optional<QString> label;
        std::optional<QString> value;
        std::optional<QString> help;
        bool enabled = true;
        bool selected = false;
        bool focused = false;
        std::optional<QRect> frame;
        QList<Node> children;

        std::optional<QString> text() const { return label ? label : value; }
        bool isInteractive() const
        {
            return UIAttributes::isInteractive(role) || UIAttributes::isRow(role, subrole);
        }
    };

    QList<Node> build(const AccessibleRef& ref, int depth, const QRect& clip, bool inRow);
    QList<Node> build(const AccessibleRef& ref, const std::optional<AccessibleTree::ElementFacts>& read,
                      int depth, const QRect& clip, bool inRow);
    static QList<Node> kept(Node node, bool inRow);
    static QList<qsizetype> childOrder(const QString& role,
                                       const QList<std::optional<AccessibleTree::ElementFacts>>& children);
    static void dedupe(Node& node);
    std::optional<QString> rowText(const AccessibleRef& row);
    void collectRowTexts(const AccessibleRef& ref, int depth, QStringList& texts);
    static int count(const QList<Node>& nodes);
    void render(const QList<Node>& nodes, int depth, UIObservation& observation, QStringList& lines);
    // The top-level object other than `window` below which an object has the keyboard focus.
    std::optional<AccessibleRef> focusedTopLevel(const QList<AccessibleRef>& topLevels,
                                                 const std::optional<AccessibleRef>& window);
    bool holdsFocus(const AccessibleRef& ref, int depth, int& budget);
    // Appends the tree of a top-level object outside the window that holds the focus, under a line
    // naming its role, when the window's tree did not number the focused element.
    void renderOutsideFocus(const QList<AccessibleRef>& topLevels, const std::optional<AccessibleRef>& window,
                            UIObservation& observation, QStringList& lines);
    // "app: …   window: …   focused: [n]".
    QString headerLine(const UIObservation& observation) const;
    bool pastDeadline() const;

    AccessibleTree& m_tree;
    Mask m_mask;
    std::chrono::steady_clock::time_point m_deadline;
    int m_visited = 0;
    int m_cut = 0;
    int m_next = 1;
    QList<Row>* m_rows = nullptr;
};
