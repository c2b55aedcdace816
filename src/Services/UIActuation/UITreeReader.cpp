#include "Services/UIActuation/UITreeReader.h"

#include "Services/UIActuation/UIAppWindows.h"

#include <QSet>

#include <algorithm>

using namespace UIAttributes;

namespace {

constexpr int kMaxIndent = 12;
constexpr int kRowTextDepth = 5;
constexpr int kWindowTitles = 8;
constexpr int kCollectDepth = 29;
constexpr int kCollectTexts = 3000;
// Objects looked at, at most, while looking for the focus outside the window.
constexpr int kFocusSearchBudget = 2000;
// The clip of a tree that no window frames.
const QRect kNoClip(-100000, -100000, 200000, 200000);

bool in(const QString& role, std::initializer_list<const char*> names)
{
    return std::any_of(names.begin(), names.end(),
                       [&](const char* name) { return role == QLatin1String(name); });
}

bool isInteractive(const QString& role)
{
    return in(role, {"AXButton",
                     "AXCheckBox",
                     "AXRadioButton",
                     "AXTextField",
                     "AXTextArea",
                     "AXComboBox",
                     "AXPopUpButton",
                     "AXMenuButton",
                     "AXSlider",
                     "AXIncrementor",
                     "AXLink",
                     "AXMenuItem",
                     "AXMenuBarItem",
                     "AXRow",
                     "AXCell",
                     "AXDisclosureTriangle",
                     "AXColorWell",
                     "AXSearchField",
                     "AXSegmentedControl",
                     "AXStepper",
                     "AXDateField",
                     "AXTimeField",
                     "AXScrollBar",
                     "AXSwitch",
                     "AXTab",
                     "AXDockItem"});
}

bool isLandmark(const QString& role)
{
    return in(role,
              {"AXWindow", "AXSheet", "AXDialog", "AXMenuBar", "AXMenu", "AXToolbar", "AXTabGroup", "AXTable",
               "AXOutline", "AXList", "AXScrollArea", "AXWebArea", "AXSplitGroup", "AXBrowser", "AXGrid"});
}

bool isTextual(const QString& role)
{
    return in(role, {"AXStaticText", "AXHeading", "AXImage", "AXValueIndicator", "AXProgressIndicator",
                     "AXLevelIndicator"});
}

bool isRowLike(const QString& role)
{
    return in(role, {"AXRow", "AXOutlineRow", "AXCell"});
}

// In an open menu the keyboard acts on the highlighted item, which GTK marks selected, not focused.
bool isMenuItem(const QString& atspiRole)
{
    return atspiRole == QLatin1String("menu item") || atspiRole == QLatin1String("check menu item") ||
           atspiRole == QLatin1String("radio menu item");
}

bool isExemptFromClip(const QString& role)
{
    return in(role, {"AXWindow", "AXMenu", "AXMenuItem", "AXMenuBar"});
}

// Containers whose children show only inside their own frame (scrolled lists, tables, trees).
bool clipsChildren(const QString& role)
{
    return in(role, {"AXScrollArea", "AXList", "AXTable", "AXOutline", "AXBrowser", "AXGrid"});
}

QString normalise(QString label)
{
    label = label.toLower();
    label.remove(QStringLiteral("…"));
    label.remove(QStringLiteral("..."));
    label.remove(u'&');
    return label.trimmed();
}

QString withoutAX(const QString& role)
{
    return role.startsWith(QLatin1String("AX")) ? role.mid(2) : role;
}

} // namespace

UITreeReader::UITreeReader(AccessibleTree& tree, Mask mask) : m_tree(tree), m_mask(std::move(mask)) {}

bool UITreeReader::pastDeadline() const
{
    return std::chrono::steady_clock::now() > m_deadline || m_tree.timedOut();
}

std::optional<AccessibleRef> UITreeReader::focusedTopLevel(const QList<AccessibleRef>& topLevels,
                                                           const AccessibleRef& window)
{
    int budget = kFocusSearchBudget;
    for (const AccessibleRef& top : topLevels) {
        if (top != window && holdsFocus(top, 0, budget)) {
            return top;
        }
    }
    return std::nullopt;
}

bool UITreeReader::holdsFocus(const AccessibleRef& ref, int depth, int& budget)
{
    if (--budget < 0 || depth > kMaxDepth || pastDeadline()) {
        return false;
    }
    const std::optional<AccessibleStates> states = m_tree.states(ref);
    if (!states) {
        return false;
    }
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
void UITreeReader::renderOutsideFocus(const QList<AccessibleRef>& topLevels, const AccessibleRef& window,
                                      UIObservation& observation, QStringList& lines)
{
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
    const QList<Node> nodes = build(*top, 0, kNoClip);
    lines.append(QStringLiteral("— вне окна (%1) —").arg(role));
    render(nodes, 0, observation, lines);
}

QList<UITreeReader::Node> UITreeReader::build(const AccessibleRef& ref, int depth, const QRect& clip)
{
    if (m_visited >= kMaxVisited || depth > kMaxDepth || pastDeadline()) {
        ++m_cut;
        return {};
    }
    ++m_visited;
    const std::optional<AccessibleTree::ElementFacts> facts = m_tree.facts(ref);
    if (!facts) {
        return {};
    }
    Node node;
    node.ref = ref;
    node.atspiRole = facts->roleName;
    node.role = roleOf(*facts);
    node.frame = facts->extents;
    const bool exempt = isExemptFromClip(node.role.role);
    if (!exempt && (!facts->states.has(AccessibleState::Showing) ||
                    (node.frame && (node.frame->width() < 1 || node.frame->height() < 1 ||
                                    !clip.adjusted(-2, -2, 2, 2).intersects(*node.frame))))) {
        return {};
    }
    std::optional<QString> text;
    if (!isSecret(facts->roleName) && hasTextValue(facts->roleName) &&
        facts->interfaces.contains(QLatin1String("org.a11y.atspi.Text"))) {
        text = m_tree.text(ref);
    }
    node.label = clean(facts->name).value_or(QString());
    node.value = valueText(*facts, text).value_or(QString());
    node.help = clean(facts->description).value_or(QString());
    if (node.help == node.label) {
        node.help.clear();
    }
    node.enabled =
        facts->states.has(AccessibleState::Enabled) && facts->states.has(AccessibleState::Sensitive);
    node.selected = facts->states.has(AccessibleState::Selected);
    node.focused = facts->states.has(AccessibleState::Focused) ||
                   (facts->states.has(AccessibleState::Selected) && isMenuItem(facts->roleName));

    const QRect childClip =
        clipsChildren(node.role.role) && node.frame ? clip.intersected(*node.frame) : clip;
    if (facts->childCount > 0) {
        for (const AccessibleRef& child : m_tree.children(ref).value_or(QList<AccessibleRef>{})) {
            node.children.append(build(child, depth + 1, childClip));
        }
    }
    if (isRowLike(node.role.role) && node.label.isEmpty()) {
        node.label = rowText(node, 0);
    }
    // Texts that only repeat the parent's say nothing new.
    for (Node& child : node.children) {
        if (!node.label.isEmpty() && child.label == node.label && child.value.isEmpty()) {
            child.label.clear();
        }
    }
    node.children.erase(std::remove_if(node.children.begin(), node.children.end(),
                                       [](const Node& child) {
                                           return isTextual(child.role.role) && child.label.isEmpty() &&
                                                  child.value.isEmpty() && child.children.isEmpty();
                                       }),
                        node.children.end());

    const bool keep = isInteractive(node.role.role) ||
                      (isLandmark(node.role.role) && node.role.role != "AXGroup") ||
                      (isTextual(node.role.role) && (!node.label.isEmpty() || !node.value.isEmpty())) ||
                      (node.role.role == QLatin1String("AXGroup") && !node.label.isEmpty());
    if (keep) {
        return {node};
    }
    return node.children;
}

QString UITreeReader::rowText(const Node& node, int depth) const
{
    if (depth > kRowTextDepth) {
        return {};
    }
    QStringList texts;
    for (const Node& child : node.children) {
        if (!child.label.isEmpty()) {
            texts.append(child.label);
        } else if (!child.value.isEmpty()) {
            texts.append(child.value);
        } else {
            const QString deeper = rowText(child, depth + 1);
            if (!deeper.isEmpty()) {
                texts.append(deeper);
            }
        }
    }
    return texts.join(QStringLiteral(" · "));
}

void UITreeReader::render(const QList<Node>& nodes, int depth, UIObservation& observation, QStringList& lines)
{
    for (const Node& node : nodes) {
        if (observation.shown >= kMaxShown) {
            ++observation.skipped;
            render(node.children, depth + 1, observation, lines);
            continue;
        }
        const int number = m_next++;
        ++observation.shown;
        observation.elements.insert(number, UIElementRef{node.ref, roleName(node.role), node.frame});
        QString line = QString(std::min(depth, kMaxIndent) * 2, u' ') +
                       QStringLiteral("[%1] %2").arg(number).arg(roleName(node.role));
        if (!node.label.isEmpty()) {
            line += QStringLiteral(" \"%1\"").arg(clip(node.label, 100));
        }
        // A value that repeats the label says nothing new; help only explains an element that has
        // neither.
        if (!node.value.isEmpty() && node.value != node.label) {
            line += QStringLiteral(" value=\"%1\"").arg(clip(node.value, 200));
        }
        if (node.label.isEmpty() && node.value.isEmpty() && !node.help.isEmpty()) {
            line += QStringLiteral(" help=\"%1\"").arg(clip(node.help, 80));
        }
        if (node.selected) {
            line += QStringLiteral(" selected");
        }
        if (!node.enabled) {
            line += QStringLiteral(" disabled");
        }
        if (node.focused) {
            line += QStringLiteral(" focused");
            observation.focused = number;
        }
        lines.append(m_mask(line));
        if (m_rows) {
            m_rows->append(Row{number, depth, roleName(node.role), node.label, node.value, node.help,
                               node.selected, node.enabled, node.focused});
        }
        render(node.children, depth + 1, observation, lines);
    }
}

UIObservation UITreeReader::read(qint64 pid, const QString& app, QList<Row>& rows)
{
    m_rows = &rows;
    UIObservation observation = read(pid, app);
    m_rows = nullptr;
    return observation;
}

UIObservation UITreeReader::read(qint64 pid, const QString& app)
{
    m_deadline = std::chrono::steady_clock::now() + kTimeBudget;
    m_visited = m_cut = 0;
    m_next = 1;
    UIObservation observation;
    observation.pid = pid;
    observation.app = app;
    observation.axTrusted = true;
    const std::optional<AccessibleRef> application = UIAppWindows::application(m_tree, pid);
    if (!application) {
        observation.axTrusted = false;
        observation.tree =
            QStringLiteral("app: %1\n(нет доступа к Универсальному доступу — дерево интерфейса недоступно)")
                .arg(app);
        return observation;
    }
    const QList<AccessibleRef> topLevels = UIAppWindows::topLevels(m_tree, *application);
    const std::optional<AccessibleRef> window = UIAppWindows::shownWindow(m_tree, topLevels);
    QStringList header{QStringLiteral("app: ") + app};
    QStringList titles;
    for (const AccessibleRef& top : topLevels.mid(0, kWindowTitles)) {
        titles.append(m_mask(clip(m_tree.name(top).value_or(QString()), 60)));
    }
    if (!titles.isEmpty()) {
        header.append(QStringLiteral("windows: ") + titles.join(QStringLiteral(" | ")));
    }
    QStringList lines;
    if (window) {
        const std::optional<AccessibleTree::ElementFacts> facts = m_tree.facts(*window);
        observation.window = m_mask(facts ? facts->name : QString());
        observation.windowFrame = facts ? facts->extents : std::nullopt;
        const QList<Node> nodes = build(*window, 0, observation.windowFrame.value_or(kNoClip));
        if (const std::optional<AccessibleRef> bar = menuBar(pid)) {
            QStringList labels;
            for (const auto& entry : menuEntries(*bar)) {
                labels.append(entry.first);
            }
            if (!labels.isEmpty()) {
                header.append(QStringLiteral("menu: ") + m_mask(labels.join(QStringLiteral(", "))));
            }
        }
        render(nodes, 0, observation, lines);
        renderOutsideFocus(topLevels, *window, observation, lines);
        if (observation.focused) {
            const AccessibleRef focused = observation.elements.value(*observation.focused).element;
            if (m_tree.hasText(focused).value_or(false) &&
                observation.elements.value(*observation.focused).role != QLatin1String("SecureTextField")) {
                observation.selection = m_mask(clip(m_tree.selectedText(focused).value_or(QString()), 300));
            }
        }
    }
    if (!observation.selection.isEmpty()) {
        header.append(QStringLiteral("selection: ") + observation.selection);
    }
    observation.skipped += m_cut;
    if (observation.skipped > 0) {
        lines.append(QStringLiteral("… ещё %1 элементов не показано (лимит)").arg(observation.skipped));
    } else if (!window) {
        lines.append(QStringLiteral("(у приложения нет открытых окон)"));
    }
    observation.tree = (header + lines).join(u'\n');
    return observation;
}

void UITreeReader::findTables(const AccessibleRef& ref, int depth, QList<AccessibleRef>& tables)
{
    if (pastDeadline() || ++m_visited > kMaxVisited) {
        return;
    }
    const QString role = m_tree.roleName(ref).value_or(QString());
    if (role == QLatin1String("table") || role == QLatin1String("tree table")) {
        tables.append(ref);
        return;
    }
    if (depth > 13) {
        return;
    }
    for (const AccessibleRef& child : m_tree.children(ref).value_or(QList<AccessibleRef>{})) {
        findTables(child, depth + 1, tables);
    }
}

QList<UITableCell> UITreeReader::tableCells(qint64 pid, int limit)
{
    QList<UITableCell> cells;
    m_deadline = std::chrono::steady_clock::now() + kTimeBudget;
    m_visited = 0;
    const std::optional<AccessibleRef> application = UIAppWindows::application(m_tree, pid);
    if (limit <= 0 || !application) {
        return cells;
    }
    const QList<AccessibleRef> windows = UIAppWindows::topLevels(m_tree, *application);
    QList<AccessibleRef> tables;
    if (!windows.isEmpty()) {
        findTables(windows.first(), 0, tables);
    }
    for (const AccessibleRef& table : std::as_const(tables)) {
        // A table may hold a million rows as children: only so many are looked at.
        const int count = std::min(m_tree.childCount(table).value_or(0), kMaxVisited);
        for (int index = 0; index < count && cells.size() < limit && !pastDeadline(); ++index) {
            const std::optional<AccessibleRef> child = m_tree.childAt(table, index);
            const std::optional<AccessibleTree::ElementFacts> facts =
                child ? m_tree.facts(*child) : std::nullopt;
            if (!facts ||
                (facts->roleName != QLatin1String("table cell") &&
                 facts->roleName != QLatin1String("cell")) ||
                !facts->states.has(AccessibleState::Showing) || !facts->extents ||
                facts->extents->width() < 1 || facts->extents->height() < 1) {
                continue;
            }
            // GTK names a cell "table cell", Qt "cell".
            UITableCell cell;
            cell.frame = *facts->extents;
            cell.value = !facts->name.isEmpty() ? facts->name
                         : facts->currentValue  ? QString::number(*facts->currentValue)
                                                : QString();
            if (const std::optional<QPoint> at = m_tree.cellPosition(table, index)) {
                cell.column = at->x();
                cell.row = at->y();
            }
            cells.append(cell);
        }
    }
    return cells;
}

std::optional<AccessibleRef> UITreeReader::menuBar(qint64 pid)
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
    for (qsizetype i = 0; i < queue.size() && i < 400; ++i) {
        const auto [ref, depth] = queue.at(i);
        if (m_tree.roleName(ref) == QLatin1String("menu bar")) {
            return ref;
        }
        if (depth < 6) {
            for (const AccessibleRef& child : m_tree.children(ref).value_or(QList<AccessibleRef>{})) {
                queue.append({child, depth + 1});
            }
        }
    }
    return std::nullopt;
}

QList<QPair<QString, AccessibleRef>> UITreeReader::menuEntries(const AccessibleRef& parent)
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
        if (role.contains(QLatin1String("menu"))) {
            const QString label = clean(m_tree.name(child).value_or(QString())).value_or(QString());
            if (!label.isEmpty()) {
                entries.append({label, child});
            }
        }
    }
    return entries;
}

int UITreeReader::match(const QString& wanted, const QStringList& labels)
{
    const QString target = normalise(wanted);
    if (target.isEmpty()) {
        return -1;
    }
    QStringList normalised;
    for (const QString& label : labels) {
        normalised.append(normalise(label));
    }
    for (qsizetype i = 0; i < normalised.size(); ++i) {
        if (normalised[i] == target) {
            return int(i);
        }
    }
    for (qsizetype i = 0; i < normalised.size(); ++i) {
        if (normalised[i].startsWith(target)) {
            return int(i);
        }
    }
    for (qsizetype i = 0; i < normalised.size(); ++i) {
        if (normalised[i].contains(target)) {
            return int(i);
        }
    }
    return -1;
}

std::optional<QString> UITreeReader::readText(const AccessibleRef& element)
{
    m_deadline = std::chrono::steady_clock::now() + kTimeBudget;
    const std::optional<AccessibleTree::ElementFacts> facts = m_tree.facts(element);
    if (!facts) {
        return std::nullopt;
    }
    if (isSecret(facts->roleName)) {
        return kSecretValue.toString();
    }
    if (hasTextValue(facts->roleName) && facts->interfaces.contains(QLatin1String("org.a11y.atspi.Text"))) {
        if (const std::optional<QString> own = m_tree.text(element); own && !own->isEmpty()) {
            return m_mask(*own);
        }
    }
    QStringList texts;
    collect(element, 0, texts);
    return m_mask(texts.join(u'\n'));
}

void UITreeReader::collect(const AccessibleRef& ref, int depth, QStringList& texts)
{
    if (depth > kCollectDepth || texts.size() >= kCollectTexts || pastDeadline()) {
        return;
    }
    const std::optional<AccessibleTree::ElementFacts> facts = m_tree.facts(ref);
    if (!facts || isSecret(facts->roleName)) {
        return;
    }
    const QString role = roleOf(*facts).role;
    if (in(role, {"AXStaticText", "AXTextArea", "AXTextField"})) {
        std::optional<QString> text;
        if (hasTextValue(facts->roleName) &&
            facts->interfaces.contains(QLatin1String("org.a11y.atspi.Text"))) {
            text = m_tree.text(ref);
        }
        if (const std::optional<QString> value = clean(text.value_or(facts->name))) {
            texts.append(*value);
        }
    } else if (in(role, {"AXHeading", "AXLink"})) {
        if (const std::optional<QString> title = clean(facts->name)) {
            texts.append(*title);
        }
    }
    if (facts->childCount > 0) {
        for (const AccessibleRef& child : m_tree.children(ref).value_or(QList<AccessibleRef>{})) {
            collect(child, depth + 1, texts);
        }
    }
}
