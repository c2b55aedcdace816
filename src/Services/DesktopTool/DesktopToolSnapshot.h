#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// One element the desktop tool numbered in an observation: the tool's reference of it (empty for
// a table cell read over the accessibility bus, which the tool cannot name) and its rectangle in
// screen pixels.
struct DesktopToolElement
{
    QString ref;
    std::optional<QRectF> frame;

    std::optional<QPointF> center() const { return frame ? std::optional(frame->center()) : std::nullopt; }
};

// Numbers from 1, without gaps, in the order the text shows them.
using DesktopToolElements = QMap<int, DesktopToolElement>;

// The numbered, indented text of one snapshot of the desktop tool, and the elements behind its
// numbers. A node is shown when it has a reference, a label or a value (the "application" node
// never is); only nodes with a reference get a number. At most kMaxShown lines are shown, cells
// included; further nodes are only counted.
class DesktopToolSnapshot
{
public:
    static constexpr int kMaxShown = 350;
    using Mask = std::function<QString(const QString&)>;

    // A visible table cell read over the accessibility bus.
    struct Cell
    {
        QString address; // "B3", or "?" when the cell does not tell its column and row
        QString value;
        QRectF frame;
    };

    // Renders the snapshot's root node ("data"."tree" of the tool's answer).
    static DesktopToolSnapshot read(const QJsonObject& root);

    // How many cells may still be shown.
    int cellRoom() const { return kMaxShown - std::min<int>(kMaxShown, int(m_lines.size())); }
    // Numbers the cells after the tree's elements, as many as there is room for.
    void addCells(const QList<Cell>& cells);
    // The observation's text: the header lines, the shown lines and the count of the rest, each
    // line masked.
    QString text(const QString& app, const QString& bundleID, const QStringList& windowTitles,
                 const QStringList& menuTitles, const Mask& mask) const;

    const DesktopToolElements& elements() const { return m_elements; }
    int skipped() const { return m_skipped; }
    std::optional<int> focused() const { return m_focused; }
    std::optional<QString> windowTitle() const { return m_windowTitle; }
    std::optional<QRectF> windowFrame() const { return m_windowFrame; }

    // A node's "bounds" as a rectangle: four finite numbers, width and height at least 1.
    static std::optional<QRectF> frame(const QJsonValue& bounds);
    // Spreadsheet address of a zero-based column and row: (1, 2) → "B3"; "?" for a negative one.
    static QString address(int column, int row);
    // The text of an answer: "data"."value", else "data"."text", in its default text form.
    static QString text(const QJsonObject& answer);
    // A JSON value as text: a string unchanged, a whole number without a fraction, JSON otherwise.
    static QString valueText(const QJsonValue& value);

private:
    void walk(const QJsonObject& node, int depth);

    QStringList m_lines;
    DesktopToolElements m_elements;
    int m_skipped = 0;
    std::optional<int> m_focused;
    std::optional<QString> m_windowTitle;
    std::optional<QRectF> m_windowFrame;
};
