#include "Platform/Wayland/KWinWindowScripts.h"

#include <QRegularExpression>

namespace {

// @RECEIVER@, @PATH@ and @INTERFACE@ are replaced by the receiver's name and object.
constexpr const char* kReportScript = R"js(
(function () {
    var plasma6 = typeof workspace.windowList === "function";
    function windows() { return plasma6 ? workspace.windowList() : workspace.clientList(); }
    function active() { return plasma6 ? workspace.activeWindow : workspace.activeClient; }
    function listed(w) { return !!w && (w.normalWindow || w.dialog) && !w.deleted; }
    function key(w) { return String(w.internalId); }
    // Plasma 6 gives the stacking order bottom to top, Plasma 5 a height on each window.
    function frontToBack(list) {
        var heights = {};
        var order = workspace.stackingOrder;
        for (var i = 0; order && i < order.length; ++i) heights[key(order[i])] = i;
        function height(w) { return order ? (heights[key(w)] || 0) : (w.stackingOrder || 0); }
        return list.sort(function (a, b) { return height(b) - height(a); });
    }
    function describe(w) {
        var frame = w.frameGeometry;
        var x11 = typeof w.windowId === "number" && w.windowId > 0 ? w.windowId : 0;
        var windowClass = String(w.resourceClass || "");
        return {
            x11: x11, uuid: key(w), pid: w.pid || 0, title: String(w.caption || ""),
            appId: x11 ? windowClass : String(w.desktopFileName || windowClass),
            x: frame.x, y: frame.y, width: frame.width, height: frame.height,
            minimized: !!w.minimized, fullScreen: !!w.fullScreen
        };
    }
    function report() {
        var all = windows();
        var shown = [];
        for (var i = 0; i < all.length; ++i) if (listed(all[i])) shown.push(all[i]);
        frontToBack(shown);
        var current = active();
        var activeIndex = -1;
        var described = [];
        for (var j = 0; j < shown.length; ++j) {
            if (current && key(current) === key(shown[j])) activeIndex = j;
            described.push(describe(shown[j]));
        }
        callDBus("@RECEIVER@", "@PATH@", "@INTERFACE@", "Report",
                 JSON.stringify({active: activeIndex, windows: described}));
    }
    // A drag moves a window many times a second: one report after the first change carries those
    // that follow within the interval.
    var timer = typeof QTimer === "function" ? new QTimer() : null;
    if (timer) {
        timer.singleShot = true;
        timer.interval = 50;
        timer.timeout.connect(report);
    }
    function schedule() {
        if (!timer) report();
        else if (!timer.active) timer.start();
    }
    var changes = ["captionChanged", "frameGeometryChanged", "minimizedChanged", "fullScreenChanged",
                   "stackingOrderChanged", "desktopFileNameChanged", "windowClassChanged"];
    function watch(w) {
        for (var i = 0; i < changes.length; ++i) if (w[changes[i]] && w[changes[i]].connect) w[changes[i]].connect(schedule);
    }
    (workspace.windowAdded || workspace.clientAdded).connect(function (w) { watch(w); schedule(); });
    (workspace.windowRemoved || workspace.clientRemoved).connect(schedule);
    (workspace.windowActivated || workspace.clientActivated).connect(schedule);
    if (workspace.stackingOrderChanged) workspace.stackingOrderChanged.connect(schedule);
    var now = windows();
    for (var i = 0; i < now.length; ++i) watch(now[i]);
    report();
})();
)js";

// @TARGET@ is an X window's id (a number) or a UUID (a string), @CLOSING@ true or false, @NUMBER@
// the command's number.
constexpr const char* kCommandScript = R"js(
(function () {
    var target = @TARGET@;
    var closing = @CLOSING@;
    var plasma6 = typeof workspace.windowList === "function";
    var all = plasma6 ? workspace.windowList() : workspace.clientList();
    for (var i = 0; i < all.length; ++i) {
        var w = all[i];
        if (typeof target === "number" ? w.windowId === target : String(w.internalId) === target) {
            if (closing) w.closeWindow();
            else if (plasma6) workspace.activeWindow = w;
            else workspace.activeClient = w;
            break;
        }
    }
    callDBus("@RECEIVER@", "@PATH@", "@INTERFACE@", "Done", "@NUMBER@");
})();
)js";

QByteArray addressed(const char* script, const QString& receiver)
{
    return QByteArray(script)
        .replace("@RECEIVER@", receiver.toLatin1())
        .replace("@PATH@", KWinWindowScripts::kReceiverPath)
        .replace("@INTERFACE@", KWinWindowScripts::kReceiverInterface);
}

QByteArray targetLiteral(const KWinWindowScripts::Target& target)
{
    if (const quint32* x11 = std::get_if<quint32>(&target)) {
        return *x11 == 0 ? QByteArray() : QByteArray::number(*x11);
    }
    const QUuid& uuid = std::get<QUuid>(target);
    return uuid.isNull() ? QByteArray() : '"' + uuid.toByteArray(QUuid::WithBraces) + '"';
}

} // namespace

namespace KWinWindowScripts {

bool isUniqueName(const QString& name)
{
    static const QRegularExpression unique(QStringLiteral("^:[0-9]+\\.[0-9]+$"));
    return unique.match(name).hasMatch();
}

QByteArray report(const QString& receiver)
{
    return isUniqueName(receiver) ? addressed(kReportScript, receiver) : QByteArray();
}

QByteArray command(const QString& receiver, Command command, const Target& target, int number)
{
    const QByteArray literal = targetLiteral(target);
    if (!isUniqueName(receiver) || literal.isEmpty()) {
        return {};
    }
    return addressed(kCommandScript, receiver)
        .replace("@TARGET@", literal)
        .replace("@CLOSING@", command == Command::Close ? "true" : "false")
        .replace("@NUMBER@", QByteArray::number(number));
}

} // namespace KWinWindowScripts
