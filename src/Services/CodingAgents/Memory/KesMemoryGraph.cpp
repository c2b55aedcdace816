/*
 * Turns the notes of a Markdown vault into the nodes, edges and extra labels of a small graph. The
 * reading step lists and sorts the files, adds the newest session note to the conversation text
 * and passes the other notes to the building step, which works on the given texts alone. That step
 * joins notes through their [[...]] links, ranks them by the number of joins, keeps the best and
 * spreads them around the conversation node. Edges and extras are filtered last, once the kept
 * notes are known. Links are matched without regard to case, while node ids keep the case of the
 * file name.
 */
#include "Services/CodingAgents/Memory/KesMemoryGraph.h"

#include "Core/Base/Blanks.h"
#include "Core/Base/GraphemeCount.h"
#include "Platform/PrivateFile.h"
#include "Services/CodingAgents/Memory/KesMemory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr qint64 kMaxGraphNoteBytes = 16 * 1024 * 1024;

// Gives the first non-empty piece: with "#" as separator, "Note#Part" gives "Note" and "#Part"
// gives "Part". With maxPieces 2 the text is cut at the first separator alone; any other value
// splits at each one. Text made of nothing but separators comes back unchanged.
QString firstNonEmptyPiece(const QString& text, QChar separator, qsizetype maxPieces)
{
    QStringList pieces;
    if (maxPieces == 2) {
        const qsizetype at = text.indexOf(separator);
        pieces = at < 0 ? QStringList{text} : QStringList{text.left(at), text.mid(at + 1)};
    } else {
        pieces = text.split(separator);
    }
    pieces.removeAll(QString());
    return pieces.isEmpty() ? text : pieces.first();
}

// Orders by code point after composing, so a "й" stored as one character and one stored as a
// letter plus a mark sort alike. Comparing UTF-16 units instead would put characters beyond U+FFFF
// before those from U+E000 on.
bool nfcLess(const QString& a, const QString& b)
{
    const auto left = a.normalized(QString::NormalizationForm_C).toUcs4();
    const auto right = b.normalized(QString::NormalizationForm_C).toUcs4();
    return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end());
}

std::optional<KesMemoryGraph::Note> readGraphNote(const QString& path)
{
    const auto bytes = PrivateFile::read(path, kMaxGraphNoteBytes);
    if (!bytes) {
        return std::nullopt;
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(*bytes);
    // A note that is not valid UTF-8 is dropped whole rather than shown with replacement
    // characters.
    if (decoder.hasError()) {
        return std::nullopt;
    }
    QString name = QFileInfo(path).fileName();
    // Drops ".md", which markdownEntries guarantees for the folder entries. The session flag stays
    // false here; build sets it for the session list.
    name.chop(3);
    return KesMemoryGraph::Note{name, text, false};
}

QStringList markdownEntries(const QString& folder)
{
    // Hidden entries and folders are listed too. The suffix test is case-sensitive, so "a.MD" is
    // left out. A missing folder gives an empty list, and callers do their own sorting.
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    names.removeIf([](const QString& name) { return QFileInfo(name).suffix() != QLatin1String("md"); });
    return names;
}

} // namespace

QString KesMemoryGraph::defaultCurrentLabel()
{
    return QCoreApplication::translate("KesMemoryGraph", "Этот разговор");
}

QStringList KesMemoryGraph::links(const QString& text)
{
    QStringList result;
    qsizetype from = 0;
    while (true) {
        const qsizetype open = text.indexOf(QStringLiteral("[["), from);
        if (open < 0) {
            break;
        }
        const qsizetype close = text.indexOf(QStringLiteral("]]"), open + 2);
        // An unclosed "[[" ends the scan; the links found before it are kept.
        if (close < 0) {
            break;
        }
        const QString inside = text.mid(open + 2, close - open - 2);
        // The alias is cut off first, then the heading: "Plan#Goals|see" becomes "Plan#Goals",
        // then "Plan".
        const QString target = Blanks::trimmed(
            firstNonEmptyPiece(firstNonEmptyPiece(inside, QLatin1Char('|'), 2), QLatin1Char('#'), -1));
        // Repeats are dropped by exact text, so "[[Plan]]" and "[[plan]]" both stay in the list;
        // build resolves them to the same note.
        if (!target.isEmpty() && !target.contains(QLatin1Char('\n')) && !result.contains(target)) {
            result.append(target);
        }
        from = close + 2;
    }
    return result;
}

// Checks the shape alone, not the range of the month or hour. Text after the minutes makes it
// fail. build uses it to label links to sessions that are not among its notes.
bool KesMemoryGraph::isSessionName(const QString& name)
{
    static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}-\\d{2}$"));
    return form.match(name).hasMatch();
}

// A session named "2025-03-07 14-05" becomes "сессия 07.03 14:05", without the year. A name that
// does not split into two parts at spaces, the first with three parts at hyphens, is returned as
// it is.
QString KesMemoryGraph::label(const Note& note)
{
    if (!note.isSession) {
        return note.name;
    }
    const QStringList pieces = note.name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (pieces.size() != 2) {
        return note.name;
    }
    const QStringList date = pieces.first().split(QLatin1Char('-'), Qt::SkipEmptyParts);
    if (date.size() != 3) {
        return note.name;
    }
    QString time = pieces.at(1);
    time.replace(QLatin1Char('-'), QLatin1Char(':'));
    return QStringLiteral("сессия ") + date.at(2) + QLatin1Char('.') + date.at(1) + QLatin1Char(' ') + time;
}

QStringList KesMemoryGraph::headings(const QString& text)
{
    static const QSet<QString> skipped{QStringLiteral("связи"), QStringLiteral("итог"),
                                       QStringLiteral("разговор")};
    QStringList result;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        // A "### " line fails this test because its third character is "#", so only second-level
        // headings count.
        if (!line.startsWith(QLatin1String("## "))) {
            continue;
        }
        const QString heading = Blanks::trimmed(line.mid(3));
        if (heading.isEmpty() || skipped.contains(heading.toLower())) {
            continue;
        }
        result.append(leftGraphemes(heading, 28));
    }
    return result;
}

KesMemoryGraph KesMemoryGraph::build(const std::optional<Note>& index, const QList<Note>& knowledge,
                                     const QList<Note>& sessions, const QString& current,
                                     const QString& currentLabel)
{
    QList<Note> notes;
    if (index) {
        notes.append(*index);
    }
    notes += knowledge;
    for (const Note& session : sessions.mid(0, recentSessions)) {
        notes.append({session.name, session.text, true});
    }

    // Names that differ only in case share one entry, and the later note in the list takes it.
    QHash<QString, QString> byLower;
    for (const Note& note : std::as_const(notes)) {
        byLower.insert(note.name.toLower(), note.name);
    }

    QList<QStringList> recorded;
    QSet<QString> pairs;
    QHash<QString, QStringList> storedExtras;
    auto link = [&](const QString& from, const QString& to) {
        if (from == to) {
            return;
        }
        // The smaller name goes first in the key, so links from A to B and from B to A make one
        // edge, kept in the direction met first.
        const QString key = from < to ? from + QLatin1Char('|') + to : to + QLatin1Char('|') + from;
        if (!pairs.contains(key)) {
            pairs.insert(key);
            recorded.append({from, to});
        }
    };
    for (const Note& note : std::as_const(notes)) {
        QStringList unresolved;
        for (const QString& target : links(note.text)) {
            const auto found = byLower.constFind(target.toLower());
            if (found != byLower.cend()) {
                link(note.name, *found);
            } else if (!unresolved.contains(target)) {
                unresolved.append(target);
            }
        }
        QStringList labels;
        for (const QString& target : std::as_const(unresolved)) {
            labels.append(label({target, QString(), isSessionName(target)}));
        }
        // Headings follow the unresolved links, so they are the first to be cut: with 3 such links
        // and 5 headings, one heading stays.
        labels += headings(note.text);
        if (!labels.isEmpty()) {
            storedExtras.insert(note.name, labels.mid(0, maxExtras));
        }
    }

    const QString conversation = current.toLower();
    QSet<QString> mentioned;
    for (const Note& note : std::as_const(notes)) {
        const QString name = note.name.toLower();
        // The closing brackets are not required, so "[[name|alias]]" and "[[name#part]]" count as
        // well. A name of one or two graphemes needs the brackets, since it could easily occur
        // inside other words.
        if (!note.isSession && (conversation.contains(QStringLiteral("[[") + name) ||
                                (graphemeCount(name) >= 3 && conversation.contains(name)))) {
            mentioned.insert(note.name);
        }
    }

    QHash<QString, int> degree;
    for (const QStringList& edge : std::as_const(recorded)) {
        ++degree[edge.at(0)];
        ++degree[edge.at(1)];
    }
    QStringList ranked;
    for (const Note& note : std::as_const(notes)) {
        ranked.append(note.name);
    }
    // The number of joins decides first; a mention in the conversation only breaks ties. The
    // stable sort leaves remaining ties in list order: index, knowledge, then sessions.
    std::stable_sort(ranked.begin(), ranked.end(), [&](const QString& a, const QString& b) {
        const int da = degree.value(a);
        const int db = degree.value(b);
        if (da != db) {
            return da > db;
        }
        return mentioned.contains(a) && !mentioned.contains(b);
    });
    const QSet<QString> chosen(ranked.begin(),
                               ranked.begin() + std::min<qsizetype>(ranked.size(), maxNodes - 1));

    KesMemoryGraph graph;
    graph.nodes.append({QString::fromUtf8(currentID), currentLabel, QPointF(0.5, 0.45)});
    QList<const Note*> chosenNotes;
    for (const Note& note : std::as_const(notes)) {
        if (chosen.contains(note.name)) {
            // These pointers refer into the notes list, so it must not be changed or detached from
            // here to the end of the function.
            chosenNotes.append(&note);
        }
    }
    // Ids stay distinct: a note named like one already placed (or like the conversation node) is
    // left out rather than given a second node of that id.
    QSet<QString> placed{QString::fromUtf8(currentID)};
    QList<const Note*> unique;
    for (const Note* note : std::as_const(chosenNotes)) {
        if (!placed.contains(note->name)) {
            placed.insert(note->name);
            unique.append(note);
        }
    }
    const qsizetype count = unique.size();
    for (qsizetype i = 0; i < count; ++i) {
        // Spreads the notes evenly over an ellipse. With 4 notes, the second has an angle of a
        // quarter turn and lands at (0.5, 0.88).
        const double t = double(i) / double(std::max<qsizetype>(count, 1)) * 2.0 * std::numbers::pi;
        graph.nodes.append({unique.at(i)->name, label(*unique.at(i)),
                            QPointF(0.5 + 0.42 * std::cos(t), 0.5 + 0.38 * std::sin(t))});
    }
    // The conversation's id is in the placed set, so a left-out note of that name would pass the
    // first two tests; the other two keep its links from being drawn to the conversation node.
    for (const QStringList& edge : std::as_const(recorded)) {
        if (placed.contains(edge.at(0)) && placed.contains(edge.at(1)) &&
            edge.at(0) != QString::fromUtf8(currentID) && edge.at(1) != QString::fromUtf8(currentID)) {
            graph.edges.append(edge);
        }
    }
    for (const Note* note : std::as_const(unique)) {
        if (mentioned.contains(note->name)) {
            graph.edges.append({QString::fromUtf8(currentID), note->name});
        }
    }
    for (const Note* note : std::as_const(unique)) {
        const auto found = storedExtras.constFind(note->name);
        if (found != storedExtras.cend()) {
            graph.extras.insert(note->name, *found);
        }
    }
    return graph;
}

KesMemoryGraph KesMemoryGraph::read(const KesMemory& memory, const QString& current)
{
    QStringList knowledgeNames = markdownEntries(memory.knowledge());
    std::sort(knowledgeNames.begin(), knowledgeNames.end(), nfcLess);
    QList<Note> knowledge;
    for (const QString& name : std::as_const(knowledgeNames)) {
        if (const auto note = readGraphNote(memory.knowledge() + QLatin1Char('/') + name)) {
            knowledge.append(*note);
        }
    }

    QStringList sessionNames = markdownEntries(memory.sessions());
    std::sort(sessionNames.begin(), sessionNames.end(),
              [](const QString& a, const QString& b) { return nfcLess(b, a); });
    QString conversation = current + QLatin1Char('\n');
    QList<Note> sessions;
    // Reads up to four files: the newest joins the conversation text and the next three become
    // session notes. The newest is therefore no node, and a link to it shows up as an extra label.
    // An unreadable file still uses its turn and is not replaced by an older one.
    for (qsizetype i = 0; i < sessionNames.size() && i <= recentSessions; ++i) {
        const auto note = readGraphNote(memory.sessions() + QLatin1Char('/') + sessionNames.at(i));
        if (i == 0) {
            conversation += note ? note->text : QString();
        } else if (note) {
            sessions.append(*note);
        }
    }
    return build(readGraphNote(memory.index()), knowledge, sessions, conversation);
}
