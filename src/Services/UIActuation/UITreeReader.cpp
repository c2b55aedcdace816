/*
 * Reads an application's window through the accessibility tree and renders it as numbered,
 * indented text. The read first builds a filtered tree of nodes, where an object may give way to
 * its children, and then numbers what is left and records the object behind each number. If the
 * window held no focus, the other top-level objects are searched and the one with the focus is
 * rendered after it with continuing numbers. The header is put together last, because it needs the
 * focus and the selection. One deadline and one visit counter bound the building, and what they
 * cut off is reported as skipped.
 */
#include "Services/UIActuation/UITreeReader.h"

#include "Services/UIActuation/UIAppWindows.h"
#include "Services/UIActuation/UIMenuReader.h"

#include <QSet>

#include <algorithm>

using namespace UIAttributes;

namespace {

// Deeper elements keep an indent of 24 spaces, so very deep lines do not drift away.
constexpr int kMaxIndent = 12;
constexpr int kRowTextDepth = 4;
constexpr int kRowTexts = 4;
constexpr int kWindowTitles = 8;
// Objects looked at, at most, while looking for the focus outside the window.
constexpr int kFocusSearchBudget = 2000;
// The clip of a tree that no window frames.
const QRect kNoClip(-100000, -100000, 200000, 200000);

// In an open menu the keyboard acts on the highlighted item, which GTK marks selected, not focused.
bool isMenuItem(const QString& atspiRole)
{
    return atspiRole == QLatin1String("menu item") || atspiRole == QLatin1String("check menu item") ||
           atspiRole == QLatin1String("radio menu item");
}

// Windows, menus and menu items are never dropped for their size or place.
bool isExemptFromClip(const QString& role)
{
    // A menu may report an empty frame or one outside the window and still has to be listed.
    return isOneOf(role, {"AXWindow", "AXMenu", "AXMenuItem"});
}

// Containers that show only the part of their rows inside their own frame: what lies outside is
// scrolled out of view and is not read.
bool clipsChildren(const QString& role)
{
    return isOneOf(role, {"AXScrollArea", "AXList", "AXTable", "AXOutline", "AXBrowser", "AXGrid"});
}

QString withoutAX(const QString& role)
{
    return role.startsWith(QLatin1String("AX")) ? role.mid(2) : role;
}

} // namespace

UITreeReader::UITreeReader(AccessibleTree& tree, Mask mask) : m_tree(tree), m_mask(std::move(mask)) {}

bool UITreeReader::pastDeadline() const
{
    // Checked on entry to each recursive step, so a late reading ends with what it has gathered.
    return std::chrono::steady_clock::now() > m_deadline || m_tree.timedOut();
}

std::optional<AccessibleRef> UITreeReader::focusedTopLevel(const QList<AccessibleRef>& topLevels,
                                                           const std::optional<AccessibleRef>& window)
{
    // One budget for all top-level objects together, passed on by reference: a large first one
    // leaves less for the rest.
    int budget = kFocusSearchBudget;
    for (const AccessibleRef& top : topLevels) {
        // The shown window is passed over, as it was already rendered without finding a focus.
        if (top != window && holdsFocus(top, 0, budget)) {
            return top;
        }
    }
    return std::nullopt;
}

bool UITreeReader::holdsFocus(const AccessibleRef& ref, int depth, int& budget)
{
    // The budget is taken before any request, so an object that cannot be read costs one too.
    if (--budget < 0 || depth > kMaxDepth || pastDeadline()) {
        return false;
    }
    const std::optional<AccessibleStates> states = m_tree.states(ref);
    if (!states) {
        return false;
    }
    // Focus is tested before visibility, so a focused object counts even if it is not marked as
    // showing. The role is requested for selected objects only, which saves a request on the
    // others.
    if (states->has(AccessibleState::Focused) ||
        (states->has(AccessibleState::Selected) && isMenuItem(m_tree.roleName(ref).value_or(QString())))) {
        return true;
    }
    if (!states->has(AccessibleState::Showing)) {
        return false;
    }
    for (const AccessibleRef& child : m_tree.children(ref).value_or(QList<AccessibleRef>{})) {
        if (holdsFocus(child, depth + 1, budget)) {
            return true;
        }
    }
    return false;
}

// Popups (menus, the lists of combo boxes) are top-level objects of their own: an element focused
// in one would otherwise have no number.
void UITreeReader::renderOutsideFocus(const QList<AccessibleRef>& topLevels,
                                      const std::optional<AccessibleRef>& window, UIObservation& observation,
                                      QStringList& lines)
{
    // A focus in the window takes precedence, and the search over the other top-level objects is
    // then saved.
    if (observation.focused) {
        return;
    }
    const std::optional<AccessibleRef> top = focusedTopLevel(topLevels, window);
    if (!top) {
        return;
    }
    const std::optional<QString> atspiRole = m_tree.roleName(*top);
    const QString role =
        atspiRole && !atspiRole->isEmpty() ? withoutAX(roleOf(*atspiRole).role) : QStringLiteral("?");
    // A popup may reach beyond the window, so the window's frame must not clip it.
    const QList<Node> nodes = build(*top, 0, kNoClip, false);
    lines.append(QStringLiteral("— вне окна (%1) —").arg(role));
    render(nodes, 0, observation, lines);
}

QList<UITreeReader::Node> UITreeReader::build(const AccessibleRef& ref, int depth, const QRect& clip,
                                              bool inRow)
{
    return build(ref, std::nullopt, depth, clip, inRow);
}

QList<UITreeReader::Node> UITreeReader::build(const AccessibleRef& ref,
                                              const std::optional<AccessibleTree::ElementFacts>& read,
                                              int depth, const QRect& clip, bool inRow)
{
    // Elements dropped further down count as well: the limit is on work done, not on what is
    // shown.
    ++m_visited;
    if (depth > kMaxDepth || m_visited > kMaxVisited || pastDeadline()) {
        // A refused element adds one, whatever lies beneath it, because its descendants are
        // unknown.
        ++m_cut;
        return {};
    }
    // The root is read here; every other element was read with its siblings, in one round.
    const std::optional<AccessibleTree::ElementFacts> facts = depth == 0 ? m_tree.facts(ref) : read;
    if (!facts) {
        return {};
    }
    Node node;
    node.ref = ref;
    const Role role = roleOf(*facts);
    node.role = role.role;
    node.subrole = role.subrole;
    node.frame = facts->extents;
    // What the toolkit does not show, smaller than a point or outside the visible area, is not
    // read further.
    // The root of a reading (the window, the top-level object of the focus) is read whatever it
    // says of itself.
    if ((depth > 0 && !facts->states.has(AccessibleState::Showing)) ||
        (!isExemptFromClip(node.role) && node.frame &&
         (node.frame->width() < 1 || node.frame->height() < 1 ||
          !clip.adjusted(-2, -2, 2, 2).intersects(*node.frame)))) {
        // The margin of two keeps elements at the very edge: with a clip starting at x=100, a
        // frame 10 wide at x=89 ends at 98 and stays, one at x=88 ends at 97 and goes. An element
        // without a frame is not dropped for its place. The children of a dropped element are not
        // read either.
        return {};
    }
    const bool row = isRow(node.role, node.subrole);
    node.label = clean(facts->name);
    if (!node.label) {
        node.label = clean(facts->description);
    }
    if (!node.label) {
        node.label = clean(facts->attributes.value(QStringLiteral("placeholder-text")));
    }
    // Gathering the texts takes further requests below the row, so it comes after name,
    // description and placeholder have given nothing.
    if (row && !node.label) {
        node.label = rowText(ref);
    }
    std::optional<QString> text;
    // The role is checked before the text is requested, so the contents of a secret field are not
    // fetched here.
    if (!isSecret(facts->roleName) && hasTextValue(facts->roleName) &&
        facts->interfaces.contains(QLatin1String("org.a11y.atspi.Text"))) {
        text = m_tree.text(ref);
    }
    node.value = valueText(*facts, text);
    // The clip narrows on the way down: in a list covering y 100 to 299, a row starting at y=310
    // is dropped even if the window reaches further.
    const QRect childClip = clipsChildren(node.role) && node.frame ? clip.intersected(*node.frame) : clip;
    if (facts->childCount > 0) {
        const QList<AccessibleRef> children = m_tree.children(ref).value_or(QList<AccessibleRef>{});
        const QList<std::optional<AccessibleTree::ElementFacts>> childFacts = m_tree.facts(children);
        // The order is a list of indexes, so that each child stays paired with its facts.
        for (const qsizetype i : childOrder(node.role, childFacts)) {
            // A child may return itself, several of its own children or nothing, so the list can
            // be longer or shorter than the object's real children. Once inside a row, everything
            // beneath it is built as part of a row.
            node.children.append(build(children[i], childFacts.value(i), depth + 1, childClip, inRow || row));
        }
    }
    // Both states are needed; an element lacking either is rendered as disabled.
    node.enabled =
        facts->states.has(AccessibleState::Enabled) && facts->states.has(AccessibleState::Sensitive);
    node.selected = facts->states.has(AccessibleState::Selected);
    node.focused = facts->states.has(AccessibleState::Focused) ||
                   (facts->states.has(AccessibleState::Selected) && isMenuItem(facts->roleName));
    // This has to come before the next step, which may discard the node and hand its children to
    // the parent. The children themselves have already been through both steps.
    dedupe(node);
    return kept(std::move(node), inRow);
}

// The order the children are walked in: a table, outline, list, grid or browser shows its header
// parts and other non-row children first, then its rows.
QList<qsizetype> UITreeReader::childOrder(const QString& role,
                                          const QList<std::optional<AccessibleTree::ElementFacts>>& children)
{
    QList<qsizetype> order;
    QList<qsizetype> rows;
    const bool listLike = isOneOf(role, {"AXTable", "AXOutline", "AXList", "AXGrid", "AXBrowser"});
    // Children "row, header, row" come out as indexes 1, 0, 2: the order within each group is
    // kept. A child whose facts are missing goes with the non-rows.
    for (qsizetype i = 0; i < children.size(); ++i) {
        const bool isRowChild =
            listLike && children[i] && roleOf(*children[i]).role == QLatin1String("AXRow");
        (isRowChild ? rows : order).append(i);
    }
    return order + rows;
}

// What takes the element's place in its parent: itself, its surviving children, or nothing.
QList<UITreeReader::Node> UITreeReader::kept(Node node, bool inRow)
{
    // The order of these tests decides: something to act on stays even without a label or inside a
    // row, where the tests below would drop it.
    if (node.isInteractive()) {
        return {node};
    }
    if (isLandmark(node.role)) {
        // An empty landmark without a label tells nothing; the window is the exception and stays,
        // so that an empty window still has a number.
        if (node.children.isEmpty() && !node.label && node.role != QLatin1String("AXWindow")) {
            return {};
        }
        return {node};
    }
    if (isTextual(node.role)) {
        // Plain texts do not get lines of their own inside a row; a row with no label of its own
        // has them gathered into its label instead.
        if (inRow) {
            return node.children;
        }
        // An image needs a label; for other textual elements a value is looked at too, through the
        // node's text.
        const bool shown =
            node.role == QLatin1String("AXImage") ? node.label.has_value() : node.text().has_value();
        return shown ? QList<Node>{node} : node.children;
    }
    // What remains are plain containers. Without a label, or inside a row, they dissolve and their
    // children move up one level.
    if (inRow || !node.label) {
        return node.children;
    }
    // A labelled group, unless a child says the same.
    const bool repeated = std::any_of(node.children.cbegin(), node.children.cend(),
                                      [&](const Node& child) { return child.text() == node.label; });
    return repeated ? node.children : QList<Node>{node};
}

// Texts that repeat the node's own say nothing new: a child with the same text gives way to its
// children (unless it is something to act on below a non-row), and an interactive node drops
// the plain texts its own text contains.
void UITreeReader::dedupe(Node& node)
{
    const std::optional<QString> own = node.text();
    // Without a text of its own the node has nothing a child could repeat.
    if (!own) {
        return;
    }
    const bool rowNode = isRow(node.role, node.subrole);
    QList<Node> children;
    for (Node& child : node.children) {
        const std::optional<QString> text = child.text();
        // A button "Save" holding a plain text "Save" loses that text here. In a row even a child
        // to act on gives way when it says the same as the row.
        if (text == own && (!child.isInteractive() || rowNode)) {
            children.append(child.children);
        } else if (node.isInteractive() && isTextual(child.role) && child.children.isEmpty() && text &&
                   own->contains(*text)) {
            // A button "Save file" drops a childless text "file", since its own text contains it.
            // A text with children stays, or they would be lost with it.
            continue;
        } else {
            children.append(std::move(child));
        }
    }
    node.children = std::move(children);
}

// A row without a label of its own is labelled with the texts up to five levels beneath it.
std::optional<QString> UITreeReader::rowText(const AccessibleRef& row)
{
    QStringList texts;
    collectRowTexts(row, 0, texts);
    // Texts "Report" and "12 KB" give the label "Report · 12 KB"; a row without texts stays
    // unlabelled.
    return texts.isEmpty() ? std::nullopt : std::optional<QString>(texts.join(QStringLiteral(" · ")));
}

void UITreeReader::collectRowTexts(const AccessibleRef& ref, int depth, QStringList& texts)
{
    // The number of texts is checked on entering a level, not while walking it, so the children of
    // one object can take the list past the limit. Depths 0 to 4 are the five levels.
    if (depth > kRowTextDepth || texts.size() > kRowTexts) {
        return;
    }
    for (const AccessibleRef& child : m_tree.children(ref).value_or(QList<AccessibleRef>{})) {
        const std::optional<AccessibleTree::ElementFacts> facts = m_tree.facts(child);
        if (!facts) {
            continue;
        }
        const QString role = roleOf(*facts).role;
        if ((role == QLatin1String("AXStaticText") || role == QLatin1String("AXTextField")) &&
            !isSecret(facts->roleName)) {
            std::optional<QString> text;
            // The contents come before the name, so a text field gives what is typed in it and
            // falls back on its name when that is empty.
            if (hasTextValue(facts->roleName) &&
                facts->interfaces.contains(QLatin1String("org.a11y.atspi.Text"))) {
                text = clean(m_tree.text(child).value_or(QString()));
            }
            if (!text) {
                text = clean(facts->name);
            }
            // Cells that repeat a text add it once.
            if (text && !texts.contains(*text)) {
                texts.append(*text);
            }
        } else if (role == QLatin1String("AXImage")) {
            if (const std::optional<QString> description = clean(facts->description)) {
                texts.append(*description);
            }
        }
        // The search goes on below each child, whether or not it gave a text, since texts often
        // sit inside cells and boxes.
        collectRowTexts(child, depth + 1, texts);
    }
}

int UITreeReader::count(const QList<Node>& nodes)
{
    // Adds up whole subtrees: two nodes, one of them with three children, give 5.
    int total = int(nodes.size());
    for (const Node& node : nodes) {
        total += count(node.children);
    }
    return total;
}

void UITreeReader::render(const QList<Node>& nodes, int depth, UIObservation& observation, QStringList& lines)
{
    for (const Node& node : nodes) {
        // The loop goes on past the limit instead of stopping, so that the remaining siblings are
        // counted with all they contain. The extra one is the node itself.
        if (observation.shown >= kMaxShown) {
            observation.skipped += count(node.children) + 1;
            continue;
        }
        // Numbers are given on the way down, a parent before its children, and go on across calls
        // within one reading.
        const int number = m_next++;
        ++observation.shown;
        // The number in the line and the key stored here must be the same, as this entry is what
        // later resolves the number to an object.
        observation.elements.insert(number, UIElementRef{node.ref, node.role, node.frame});
        const QString word = roleName(Role{node.role, node.subrole});
        QString line =
            QString(std::min(depth, kMaxIndent) * 2, u' ') + QStringLiteral("[%1] %2").arg(number).arg(word);
        if (node.label) {
            line += QStringLiteral(" \"%1\"").arg(clip(*node.label, 100));
        }
        // A value equal to the label is left out, so a field does not say the same thing twice.
        if (node.value && node.value != node.label) {
            line += QStringLiteral(" value=\"%1\"").arg(clip(*node.value, 200));
        }
        // The help text stands in for an element that has neither a label nor a value.
        if (!node.label && !node.value && node.help) {
            line += QStringLiteral(" help=\"%1\"").arg(clip(*node.help, 80));
        }
        if (node.selected) {
            line += QStringLiteral(" selected");
        }
        if (!node.enabled) {
            line += QStringLiteral(" disabled");
        }
        if (node.focused) {
            line += QStringLiteral(" focused");
            // A later focused node replaces an earlier one, so of a focused container and a
            // focused element inside it the inner one is kept.
            observation.focused = number;
        }
        lines.append(m_mask(line));
        if (m_rows) {
            // The rows get the texts as they were read, without the clipping and masking applied
            // to the line.
            m_rows->append(Row{number, depth, word, node.label.value_or(QString()),
                               node.value.value_or(QString()), node.help.value_or(QString()), node.selected,
                               node.enabled, node.focused});
        }
        render(node.children, depth + 1, observation, lines);
    }
}

UIObservation UITreeReader::read(qint64 pid, const QString& app, QList<Row>& rows)
{
    m_rows = &rows;
    UIObservation observation = read(pid, app);
    // The pointer refers to the caller's list and is valid for this call only; left set, the next
    // plain reading would write into a list that may be gone.
    m_rows = nullptr;
    return observation;
}

UIObservation UITreeReader::noAccess(qint64 pid, const QString& app, const std::optional<QString>& bundleID,
                                     bool trusted)
{
    UIObservation observation;
    observation.pid = pid;
    observation.app = app;
    observation.bundleID = bundleID.value_or(QString());
    // A pid that is not positive ends up here as well. The flag is passed through, so that case
    // still differs from a switched-off accessibility bus.
    observation.axTrusted = trusted;
    observation.tree =
        QStringLiteral("app: %1\n(нет доступа к Универсальному доступу — дерево интерфейса недоступно)")
            .arg(app);
    return observation;
}

UIObservation UITreeReader::read(qint64 pid, const QString& app, const std::optional<QString>& bundleID)
{
    const auto started = std::chrono::steady_clock::now();
    m_deadline = started + kTimeBudget;
    // The counters and the numbering start anew, so one reader can be used for several readings
    // and each begins at [1].
    m_visited = m_cut = 0;
    m_next = 1;
    // Without the session's accessibility switch no toolkit shows its tree: that is no access.
    const bool trusted = m_tree.isBusEnabled().value_or(false);
    if (!trusted || pid <= 0) {
        return noAccess(pid, app, bundleID, trusted);
    }
    UIObservation observation;
    observation.pid = pid;
    observation.app = app;
    observation.bundleID = bundleID.value_or(QString());
    observation.axTrusted = true;
    // An application that publishes no tree reads as one without windows.
    const std::optional<AccessibleRef> application = UIAppWindows::application(m_tree, pid);
    const QList<AccessibleRef> topLevels =
        application ? UIAppWindows::topLevels(m_tree, *application) : QList<AccessibleRef>{};
    const std::optional<AccessibleRef> window = UIAppWindows::shownWindow(m_tree, topLevels);
    QStringList lines;
    if (window) {
        const std::optional<AccessibleTree::ElementFacts> facts = m_tree.facts(*window);
        observation.window = m_mask(clean(facts ? facts->name : QString()).value_or(QString()));
        observation.windowFrame = facts ? facts->extents : std::nullopt;
        // The window's own frame is the first clip; without a known frame nothing is dropped for
        // its place.
        const QList<Node> nodes = build(*window, 0, observation.windowFrame.value_or(kNoClip), false);
        render(nodes, 0, observation, lines);
    }
    // Must follow the rendering of the window, which is what sets the focus this call checks for.
    renderOutsideFocus(topLevels, window, observation, lines);
    if (observation.focused) {
        const UIElementRef focused = observation.elements.value(*observation.focused);
        // The role is requested again because the stored element holds the translated role. A
        // secret field is never asked for its selection.
        if (!isSecret(m_tree.roleName(focused.element).value_or(QString())) &&
            m_tree.hasText(focused.element).value_or(false)) {
            observation.selection = m_tree.selectedText(focused.element).value_or(QString());
        }
    }
    // Built at this point because the line names the window and the focused number, both known
    // only now.
    QStringList header{headerLine(observation)};
    QStringList titles;
    for (const AccessibleRef& top : topLevels) {
        if (const std::optional<QString> title = clean(m_tree.name(top).value_or(QString()))) {
            titles.append(QStringLiteral("\"%1\"").arg(m_mask(clip(*title, 60))));
        }
    }
    // A single title would repeat the window named in the first line. No more than eight are
    // listed.
    if (titles.size() >= 2) {
        header.append(QStringLiteral("windows: ") + titles.mid(0, kWindowTitles).join(QStringLiteral(" | ")));
    }
    // The menu bar is looked up separately and its entries get no numbers in this line; they are
    // listed by title.
    UIMenuReader menus(m_tree);
    if (const std::optional<AccessibleRef> bar = menus.menuBar(pid)) {
        QStringList labels;
        for (const auto& entry : menus.menuEntries(*bar)) {
            labels.append(entry.first);
        }
        if (!labels.isEmpty()) {
            header.append(QStringLiteral("menu: ") + m_mask(labels.join(QStringLiteral(" | "))));
        }
    }
    if (!observation.selection.isEmpty()) {
        header.append(QStringLiteral("selection: \"%1\"").arg(m_mask(clip(observation.selection, 300))));
    }
    // Added once both trees are built. Since a cut branch counts as one element, the number shown
    // can be lower than what was really left out.
    observation.skipped += m_cut;
    if (observation.skipped > 0) {
        lines.append(QStringLiteral("… ещё %1 элементов не показано (лимит)").arg(observation.skipped));
    }
    // A focused popup may have been rendered without any window, and then this line would be
    // wrong.
    if (!window && lines.isEmpty()) {
        lines.append(QStringLiteral("(у приложения нет открытых окон)"));
    }
    observation.tree = (header + lines).join(u'\n');
    observation.readTime = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return observation;
}

QString UITreeReader::headerLine(const UIObservation& observation) const
{
    QString line = QStringLiteral("app: ") + observation.app;
    line += QStringLiteral(" (%1)").arg(observation.bundleID);
    // The window title was masked when it was stored, so it is only clipped here.
    line += observation.window.isEmpty()
                ? QStringLiteral("   window: нет")
                : QStringLiteral("   window: \"%1\"").arg(clip(observation.window, 120));
    if (observation.focused) {
        line += QStringLiteral("   focused: [%1]").arg(*observation.focused);
    }
    return line;
}
