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
// first. Children it does not name come after, in their lists' order.
QList<QJsonObject> childrenByFocus(const QJsonObject& node)
{
    QList<QJsonObject> children;
    for (const QLatin1String list : {QLatin1String("nodes"), QLatin1String("floating_nodes")}) {
        for (const QJsonValue& child : node.value(list).toArray()) {
            children.append(child.toObject());
        }
    }
    QList<QJsonObject> ordered;
    for (const QJsonValue& id : node.value(QLatin1String("focus")).toArray()) {
        for (qsizetype i = 0; i < children.size(); ++i) {
            if (children[i].value(QLatin1String("id")).toInteger() == id.toInteger()) {
                ordered.append(children.takeAt(i));
                break;
            }
        }
    }
    return ordered + children;
}

bool isView(const QJsonObject& node)
{
    return node.contains(QLatin1String("pid")) && node.contains(QLatin1String("shell"));
}

class Reader
{
public:
    explicit Reader(SwayTree& tree) : m_tree(tree) {}

    void walk(const QJsonObject& node, bool hidden)
    {
        if (node.value(QLatin1String("type")) == QLatin1String("workspace") &&
            node.value(QLatin1String("name")) == kScratchpad) {
            hidden = true;
        }
        if (isView(node)) {
            add(node, hidden);
            return;
        }
        for (const QJsonObject& child : childrenByFocus(node)) {
            walk(child, hidden);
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
