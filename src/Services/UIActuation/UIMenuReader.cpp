/*
 * Finds an application's menu bar, lists the titled entries beneath it or beneath one of its
 * menus, and picks an entry by title. The first two go through the accessibility tree, and a
 * request that fails there counts as an empty list or a missing name, so the caller gets nothing
 * rather than an error. Matching is plain string work on labels and touches no tree. An index it
 * returns points into the list of labels passed in, so the caller keeps those labels in the same
 * order as their objects.
 */
#include "Services/UIActuation/UIMenuReader.h"

#include "Services/UIActuation/UIAppWindows.h"
#include "Services/UIActuation/UIAttributes.h"

#include <functional>

namespace {

// Objects looked at, at most, and how deep below the window, while looking for the menu bar.
constexpr int kMenuBarSearch = 400;
constexpr int kMenuBarDepth = 6;

// Letter case, ellipses and the spaces and tabs around a title do not matter.
QString normalise(QString label)
{
    label = label.toLower();
    label.remove(QStringLiteral("…"));
    label.remove(QStringLiteral("..."));
    return UIMenuReader::trimmedSpacesAndTabs(label);
}

} // namespace

std::optional<AccessibleRef> UIMenuReader::menuBar(qint64 pid)
{
    const std::optional<AccessibleRef> application = UIAppWindows::application(m_tree, pid);
    if (!application) {
        return std::nullopt;
    }
    const std::optional<AccessibleRef> window =
        UIAppWindows::shownWindow(m_tree, UIAppWindows::topLevels(m_tree, *application));
    if (!window) {
        return std::nullopt;
    }
    // Breadth first: a menu bar sits near the top of the window.
    QList<QPair<AccessibleRef, int>> queue{{*window, 0}};
    // The queue grows while it is walked, and both ends of the search are bounded here: at most
    // 400 objects are asked for their role, however many were queued.
    for (qsizetype i = 0; i < queue.size() && i < kMenuBarSearch; ++i) {
        // Copied, not referenced: the appends below may move the queue's storage.
        const auto [ref, depth] = queue.at(i);
        if (m_tree.roleName(ref) == QLatin1String("menu bar")) {
            return ref;
        }
        // Objects at depth 6 are still checked for the role, but their children are not queued.
        if (depth < kMenuBarDepth) {
            for (const AccessibleRef& child : m_tree.children(ref).value_or(QList<AccessibleRef>{})) {
                queue.append({child, depth + 1});
            }
        }
    }
    return std::nullopt;
}

QList<QPair<QString, AccessibleRef>> UIMenuReader::menuEntries(const AccessibleRef& parent)
{
    QList<AccessibleRef> children = m_tree.children(parent).value_or(QList<AccessibleRef>{});
    // An entry whose entries sit in one unnamed menu under it.
    if (children.size() == 1 &&
        m_tree.roleName(children.first()).value_or(QString()).endsWith(QLatin1String("menu")) &&
        m_tree.name(children.first()).value_or(QString()).isEmpty()) {
        children = m_tree.children(children.first()).value_or(QList<AccessibleRef>{});
    }
    QList<QPair<QString, AccessibleRef>> entries;
    for (const AccessibleRef& child : children) {
        const QString role = m_tree.roleName(child).value_or(QString());
        // Separators and other children without "menu" in their role fall out, as do unnamed ones,
        // so a position in the result is not a child index.
        if (role.contains(QLatin1String("menu"))) {
            const QString label =
                UIAttributes::clean(m_tree.name(child).value_or(QString())).value_or(QString());
            if (!label.isEmpty()) {
                entries.append({label, child});
            }
        }
    }
    return entries;
}

QString UIMenuReader::trimmedSpacesAndTabs(const QString& text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && (text.at(from) == u' ' || text.at(from) == u'\t')) {
        ++from;
    }
    while (to > from && (text.at(to - 1) == u' ' || text.at(to - 1) == u'\t')) {
        --to;
    }
    return text.mid(from, to - from);
}

int UIMenuReader::match(const QString& wanted, const QStringList& labels)
{
    // Ellipses go before the trimming, so "Open …" becomes "open" without a trailing space.
    const QString target = normalise(wanted);
    QStringList normalised;
    for (const QString& label : labels) {
        normalised.append(normalise(label));
    }
    // Exact, then the beginning, then anywhere; the earlier entry within a pass.
    const std::function<bool(const QString&)> passes[] = {
        [&](const QString& title) { return title == target; },
        [&](const QString& title) { return title.startsWith(target); },
        [&](const QString& title) { return title.contains(target); },
    };
    // Each pass covers the whole list before a looser one starts: "save" against "Autosave", "Save
    // As…", "Save" gives 2, although the two earlier labels contain it.
    for (const auto& pass : passes) {
        for (qsizetype i = 0; i < normalised.size(); ++i) {
            if (pass(normalised[i])) {
                return int(i);
            }
        }
    }
    return -1;
}
