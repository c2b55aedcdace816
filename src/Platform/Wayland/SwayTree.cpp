#include "Platform/Wayland/SwayTree.h"

#include <QJsonArray>

namespace {

// The workspace Sway keeps its scratchpad in: its windows are hidden until shown again.
const QLatin1String kScratchpad("__i3_scratch");

QRect rectOf(const QJsonValue& value)
{
    const QJsonObject rect = value.toObject();
    return {rect.value(QLatin1String("x")).toInt(), rect.value(QLatin1String("y")).toInt(),
            rect.value(QLatin1String("width")).toInt(), rect.value(QLatin1String("height")).toInt()};
}

// Containers hold their children in two lists; "focus" names them, the most recently focused
// first. Children it does not name come after, in their lists' order. At most kMaxChildren are read.
QList<QJsonObject> childrenByFocus(const QJsonObject& node)
{
    QList<QJsonObject> children;
    QHash<qint64, qsizetype> byId;
    for (const QLatin1String list : {QLatin1String("nodes"), QLatin1String("floating_nodes")}) {
        const QJsonArray listed = node.value(list).toArray();
        for (qsizetype i = 0; i < listed.size() && children.size() < SwayTree::kMaxChildren; ++i) {
            QJsonObject child = listed.at(i).toObject();
            byId.insert(child.value(QLatin1String("id")).toInteger(), children.size());
            children.append(std::move(child));
        }
    }
    QList<bool> taken(children.size(), false);
    QList<QJsonObject> ordered;
    ordered.reserve(children.size());
    const QJsonArray focus = node.value(QLatin1String("focus")).toArray();
    for (qsizetype i = 0; i < focus.size() && ordered.size() < children.size(); ++i) {
        const auto found = byId.constFind(focus.at(i).toInteger());
        if (found != byId.cend() && !taken[*found]) {
            taken[*found] = true;
            ordered.append(children[*found]);
        }
    }
    for (qsizetype i = 0; i < children.size(); ++i) {
        if (!taken[i]) {
            ordered.append(children[i]);
        }
    }
    return ordered;
}

bool isView(const QJsonObject& node)
{
    return node.contains(QLatin1String("pid")) && node.contains(QLatin1String("shell"));
}

class Reader
{
public:
    explicit Reader(SwayTree& tree) : m_tree(tree) {}

    void walk(const QJsonObject& node, bool hidden, int depth = 0)
    {
        if (m_tree.nodes >= SwayTree::kMaxNodes || depth > SwayTree::kMaxDepth) {
            return;
        }
        ++m_tree.nodes;
        if (node.value(QLatin1String("type")) == QLatin1String("workspace") &&
            node.value(QLatin1String("name")) == kScratchpad) {
            hidden = true;
        }
        if (isView(node)) {
            add(node, hidden);
            return;
        }
        for (const QJsonObject& child : childrenByFocus(node)) {
            walk(child, hidden, depth + 1);
        }
    }

private:
    void add(const QJsonObject& node, bool hidden)
    {
        const qint64 container = node.value(QLatin1String("id")).toInteger();
        const bool xwayland = node.value(QLatin1String("shell")) == QLatin1String("xwayland");
        CompositorWindows::Window window;
        window.id = xwayland ? quint64(node.value(QLatin1String("window")).toInteger())
                             : CompositorWindows::kNativeWindow | quint64(container);
        if (window.id == 0) {
            return;
        }
        window.processId = node.value(QLatin1String("pid")).toInteger();
        window.title = node.value(QLatin1String("name")).toString();
        window.appId = xwayland ? node.value(QLatin1String("window_properties"))
                                      .toObject()
                                      .value(QLatin1String("class"))
                                      .toString()
                                : node.value(QLatin1String("app_id")).toString();
        window.minimized = hidden;
        window.fullScreen = node.value(QLatin1String("fullscreen_mode")).toInt() != 0;
        if (!hidden) {
            // The window's own surface inside its container's borders and title bar.
            const QRect container = rectOf(node.value(QLatin1String("rect")));
            const QRect inner = rectOf(node.value(QLatin1String("window_rect")));
            window.frame = inner.translated(container.topLeft());
        }
        if (node.value(QLatin1String("focused")).toBool()) {
            m_tree.active = window.id;
            m_tree.windows.prepend(window);
        } else {
            m_tree.windows.append(window);
        }
        m_tree.containers.insert(window.id, container);
    }

    SwayTree& m_tree;
};

} // namespace

SwayTree SwayTree::read(const QJsonObject& root)
{
    SwayTree tree;
    Reader(tree).walk(root, false);
    return tree;
}
