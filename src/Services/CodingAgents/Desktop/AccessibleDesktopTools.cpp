/*
 * Answers the agents' glance and paste by taking the active window from the tracker, reading that
 * process's accessible tree in one request and giving the result to KesDesktop, which words the
 * reply. TreeElement reads lazily through a reference to the tree, so it must not leave the
 * request's work function. What leaves is a finished string for the glance and, for the paste, a
 * FrontApp reduced to names, its field held as a NamedField. If the request fails, withoutTree
 * supplies an application without window or field, so both tools still have something to work
 * with.
 */
#include "Services/CodingAgents/Desktop/AccessibleDesktopTools.h"

#include "Platform/Accessibility.h"
#include "Platform/ActiveWindowTracker.h"
#include "Platform/FocusedObjectSearch.h"
#include "Services/CodingAgents/Desktop/KesDesktop.h"
#include "Services/CodingAgents/Typing/AgentSender.h"
#include "Services/CodingAgents/Typing/TerminalElementSearch.h"
#include "Services/ContextEngine/SecretMasker.h"

#include <QCoro/QCoroFuture>
#include <QPointer>

namespace {

// The paste tool's send: whether the text arrived is told by what the window shows afterwards.
QCoro::Task<void> pasteInto(AgentSender* sender, QString text, std::optional<AgentSender::HostApp> to)
{
    // The parameters are values so that they live in the coroutine's frame while it is suspended;
    // `sender` is a bare pointer and must outlive the send.
    co_await sender->send(std::move(text), std::move(to), false);
}

// Turns empty text into absence, so that value_or fallbacks such as KesDesktop's "?" take effect.
std::optional<QString> nonEmpty(const QString& text)
{
    return text.isEmpty() ? std::nullopt : std::optional(text);
}

// One object of the tree, read when first asked; only alive inside the request that made it.
class TreeElement : public KesDesktop::Element
{
public:
    // Building an element reads nothing from the tree yet; it only keeps the reference, which ties
    // its life to the request.
    TreeElement(AccessibleTree& tree, AccessibleRef ref) : m_tree(tree), m_ref(std::move(ref)) {}

    QString role() const override { return facts().roleName; }
    std::optional<QString> name() const override { return nonEmpty(facts().name); }
    std::optional<QString> description() const override { return nonEmpty(facts().description); }
    std::optional<QString> value() const override
    {
        // The role is checked first, so the content of a password field is not even requested.
        // Objects without the Text interface have no value to ask for.
        if (facts().roleName == QLatin1String("password text") ||
            !facts().interfaces.contains(QLatin1String("org.a11y.atspi.Text"))) {
            return std::nullopt;
        }
        return m_tree.text(m_ref);
    }
    std::optional<QString> placeholder() const override
    {
        return nonEmpty(facts().attributes.value(QStringLiteral("placeholder-text")));
    }
    bool isEditable() const override { return facts().states.has(AccessibleState::Editable); }
    // Each call lists the children afresh and makes new elements with nothing cached. A listing
    // that fails counts as no children, so a walk goes on with the rest of the tree.
    QList<std::shared_ptr<KesDesktop::Element>> children() const override
    {
        QList<std::shared_ptr<KesDesktop::Element>> result;
        for (const AccessibleRef& child : m_tree.children(m_ref).value_or(QList<AccessibleRef>{})) {
            result.append(std::make_shared<TreeElement>(m_tree, child));
        }
        return result;
    }

private:
    const AccessibleTree::ElementFacts& facts() const
    {
        // One fetch serves role, name, description, states and attributes. A failed fetch is
        // cached too, as empty facts: the object then has an empty role, is not editable and is
        // not asked for again. The cache is mutable because the accessors are const, and it has no
        // lock, so an element belongs to one thread.
        if (!m_facts) {
            m_facts = m_tree.facts(m_ref).value_or(AccessibleTree::ElementFacts{});
        }
        return *m_facts;
    }

    AccessibleTree& m_tree;
    AccessibleRef m_ref;
    mutable std::optional<AccessibleTree::ElementFacts> m_facts;
};

// The application in front as the tools see it, read from the tree; the name falls back to the
// window's class.
KesDesktop::FrontApp readFront(AccessibleTree& tree, qint64 pid, const QString& windowClass)
{
    // Starts with the least that is known and adds to it, so each early return hands back a usable
    // answer. `treeAvailable` false means there is no bus; when it is true with no window or
    // focus, the bus is there but the application or its objects were not found.
    KesDesktop::FrontApp front;
    front.name = nonEmpty(windowClass);
    front.treeAvailable = tree.isBusEnabled().value_or(false);
    if (!front.treeAvailable) {
        return front;
    }
    const std::optional<AccessibleRef> application = TerminalElementSearch::applicationOf(tree, pid);
    if (!application) {
        return front;
    }
    // An empty accessible name must not replace the window class set above.
    if (const std::optional<QString> name = tree.name(*application); name && !name->isEmpty()) {
        front.name = name;
    }
    // Window and focused object are looked up separately, so either may be present without the
    // other.
    if (const std::optional<AccessibleRef> window = TerminalElementSearch::frontWindow(tree, *application)) {
        front.window = std::make_shared<TreeElement>(tree, *window);
    }
    if (const std::optional<AccessibleRef> focused = FocusedObjectSearch(tree).focusedElement(pid)) {
        front.focused = std::make_shared<TreeElement>(tree, *focused);
    }
    return front;
}

// An input field known only by its name, read earlier in a request that has ended.
class NamedField : public KesDesktop::Element
{
public:
    // The fixed answers are what KesDesktop::focusedField needs to give the name back: the role
    // "entry" passes its input test, and the name is the first label it tries. A name it has
    // already shortened to 60 characters comes through unchanged.
    explicit NamedField(QString name) : m_name(std::move(name)) {}

    QString role() const override { return QStringLiteral("entry"); }
    std::optional<QString> name() const override { return m_name; }
    std::optional<QString> description() const override { return std::nullopt; }
    std::optional<QString> value() const override { return std::nullopt; }
    std::optional<QString> placeholder() const override { return std::nullopt; }
    bool isEditable() const override { return true; }
    QList<std::shared_ptr<KesDesktop::Element>> children() const override { return {}; }

private:
    QString m_name;
};

// Plain values copied from the tracker, so a work function on another thread can hold them without
// touching the tracker.
struct FrontWindow
{
    qint64 pid = 0;
    QString windowClass;
    unsigned long windowId = 0;
};

std::optional<FrontWindow> frontWindow(const ActiveWindowTracker& tracker)
{
    const std::optional<ActiveWindowInfo> window = tracker.activeWindow();
    // This application's own window counts as no window, so the tools neither read nor paste into
    // it; without a positive pid the application could not be found in the tree.
    if (!window || window->isOwnProcess || window->pid <= 0) {
        return std::nullopt;
    }
    return FrontWindow{window->pid, window->wmClassName, static_cast<unsigned long>(window->windowId)};
}

// The application in front when its tree could not be read: without a bus there is no tree at
// all; an application that did not answer in time shows no window and no field.
KesDesktop::FrontApp withoutTree(const FrontWindow& front, AccessibilityFailure failure)
{
    KesDesktop::FrontApp app;
    app.name = nonEmpty(front.windowClass);
    app.treeAvailable = failure != AccessibilityFailure::Unavailable;
    return app;
}

} // namespace

// The three services are held by reference and not owned, so they must outlive this object.
AccessibleDesktopTools::AccessibleDesktopTools(Accessibility& accessibility,
                                               ActiveWindowTracker& activeWindow, AgentSender& sender,
                                               QObject* parent)
    : QObject(parent), m_accessibility(accessibility), m_activeWindow(activeWindow), m_sender(sender)
{}

QCoro::Task<QString> AccessibleDesktopTools::glance()
{
    const std::optional<FrontWindow> front = frontWindow(m_activeWindow);
    if (!front) {
        co_return KesDesktop::glance(std::nullopt);
    }
    // The whole text is put together inside the request, because visibleTexts still reads from the
    // tree while it walks. `front` is copied in, since the work runs on the accessibility layer's
    // thread.
    std::function<QString(AccessibleTree&)> work = [front = *front](AccessibleTree& tree) {
        return KesDesktop::glance(readFront(tree, front.pid, front.windowClass));
    };
    const Accessibility::Reply<QString> reply =
        co_await m_accessibility.request<QString>(kReadLimit, std::move(work));
    // From here on only locals of the coroutine are used, no members, which is why there is no
    // check of the object's life as in paste.
    if (!reply) {
        co_return KesDesktop::glance(withoutTree(*front, reply.error()));
    }
    // What the window shows leaves for the agent's vendor: its secrets are masked first.
    co_return SecretMasker::mask(*reply);
}

QCoro::Task<QString> AccessibleDesktopTools::paste(QString text)
{
    // This object may be destroyed while the request is awaited; `self` is tested after the wait,
    // before m_sender is touched.
    QPointer self(this);
    const std::optional<FrontWindow> front = frontWindow(m_activeWindow);
    std::optional<KesDesktop::FrontApp> app;
    if (front) {
        // Only the name and the focused field's name leave the request.
        std::function<KesDesktop::FrontApp(AccessibleTree&)> work = [front = *front](AccessibleTree& tree) {
            const KesDesktop::FrontApp read = readFront(tree, front.pid, front.windowClass);
            KesDesktop::FrontApp kept;
            kept.name = read.name;
            kept.treeAvailable = read.treeAvailable;
            // The field's name has to be worked out here, while the elements can still reach the
            // tree.
            if (const std::optional<QString> field = KesDesktop::focusedField(read)) {
                kept.focused = std::make_shared<NamedField>(*field);
            }
            return kept;
        };
        const Accessibility::Reply<KesDesktop::FrontApp> reply =
            co_await m_accessibility.request<KesDesktop::FrontApp>(kReadLimit, std::move(work));
        if (!self) {
            co_return QStringLiteral("ошибка: Kestro не готов");
        }
        app = reply ? *reply : withoutTree(*front, reply.error());
    }
    // Captures the sender's address and a copy of the target, not this object. The target is the
    // window noted before the tree was read, so the paste is meant for the same window that the
    // reply names. Without a front window `app` is empty too, and KesDesktop::paste returns before
    // calling this.
    KesDesktop::Sender send = [sender = &m_sender, to = front](QString pasted) {
        const std::optional<AgentSender::HostApp> target =
            to ? std::optional(AgentSender::HostApp{qint32(to->pid), to->windowClass, to->windowId})
               : std::nullopt;
        return pasteInto(sender, std::move(pasted), target);
    };
    co_return co_await KesDesktop::paste(std::move(text), std::move(app), std::move(send));
}
