#pragma once

#include "App/AgentDesktop/AgentDesktopAnswer.h"
#include "Services/UIActuation/UITreeReader.h"

#include <QCoro/QCoroTask>

#include <functional>

class Accessibility;
class AgentDesktopSession;

// The "snapshot" command: the application's window read by the UI actuator's own tree reader (so
// its elements carry the numbers the native observation gives them) and written as a tree of
// nodes: {"role", "name", "description", "value", "ref_id", "states", "bounds", "children"}, under
// an "application" node. Every element gets a reference of the session; every text is masked
// and cut; password fields show bullets, never their text.
class AgentDesktopSnapshot
{
public:
    using Mask = std::function<QString(const QString&)>;

    static constexpr int kMaxText = 400;
    static constexpr int kDefaultDepth = 24;

    struct Options
    {
        bool bounds = false;
        int maxDepth = kDefaultDepth;
        // The window's frame as the window system has it, the area "screenshot" pictures; shown as
        // the window's bounds in place of the toolkit's own (which may hold the title bar).
        std::optional<QRect> window;
    };

    static QCoro::Task<AgentDesktopAnswer> take(Accessibility& accessibility, AgentDesktopSession& session,
                                                qint64 pid, QString app, Options options, Mask mask);

    // The node tree of one reading: the rows in the order numbered, their elements by number.
    static QJsonObject tree(const QString& app, const QList<UITreeReader::Row>& rows,
                            const QHash<int, UIElementRef>& elements, int snapshot, Options options,
                            const Mask& mask);
};
