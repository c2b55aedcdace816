#include "Features/AgentIsland/AgentIslandPanel.h"
#include "Features/AgentIsland/IslandContext.h"
#include "Models/VoiceLayer/VoiceLayerModel.h"
#include "Platform/Overlay/X11OverlayWindowHints.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>

#include <cstdio>

// The island of a companion that listens, its overlay window unmanaged as on a wlroots desktop. It
// reports on stdout, one compact JSON object a line: {"island": [x, y, width, height]} with the
// island's frame on screen and {"field": [x, y, width, height]} with the text field's whenever they
// show somewhere new, {"keyboard": true|false} when the island
// takes the keyboard or lets it go, {"pointer": [x, y]} where the X server last moved the pointer
// over the island, {"text": "..."} after every change of the field's text and {"sent": "..."} with
// each message sent.
namespace {

void report(const QJsonObject& object)
{
    const QByteArray line = QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
}

constexpr int kWatchMs = 50;

// Reports each move of the pointer over the application's windows, as the X server reports it.
class PointerReport : public QObject
{
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseMove && watched->isWindowType()) {
            const QPoint at = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            report({{QStringLiteral("pointer"), QJsonArray{at.x(), at.y()}}});
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kestro-test-island"));
    PointerReport pointer;
    app.installEventFilter(&pointer);

    VoiceLayerModel model;
    IslandContext context;
    AgentIslandView::Actions actions;
    actions.listenAgain = [] {};
    actions.send = [](const QString& text, const QStringList&) { report({{QStringLiteral("sent"), text}}); };
    actions.stop = [](const QString&) {};
    actions.cancelConfirm = [] {};
    actions.dismissNotice = [] {};
    actions.goToSession = [](const std::optional<QString>&) {};
    const X11OverlayWindowHints hints(true);
    AgentIslandPanel panel(model, context, std::move(actions), &hints);
    QLineEdit& field = panel.view().input();
    QObject::connect(&field, &QLineEdit::textChanged, &field, [](const QString& text) {
        report({{QStringLiteral("text"), text}});
    });
    model.setPhase(VoiceLayerPhase::listening);

    // The field shows once the pointer opens the island, and moves while the island grows.
    QRect islandAt;
    QRect shownAt;
    bool keyboard = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &field, [&] {
        const QWidget* island = panel.view().window();
        const QRect islandFrame = island->isVisible() ? island->geometry() : QRect();
        if (islandFrame != islandAt && islandFrame.isValid()) {
            report({{QStringLiteral("island"), QJsonArray{islandFrame.x(), islandFrame.y(),
                                                          islandFrame.width(), islandFrame.height()}}});
        }
        islandAt = islandFrame;
        const QRect frame =
            field.isVisible() ? QRect(field.mapToGlobal(QPoint(0, 0)), field.size()) : QRect();
        if (frame != shownAt && frame.isValid()) {
            report(
                {{QStringLiteral("field"), QJsonArray{frame.x(), frame.y(), frame.width(), frame.height()}}});
        }
        shownAt = frame;
        if (panel.takesKeyboard() != keyboard) {
            keyboard = panel.takesKeyboard();
            report({{QStringLiteral("keyboard"), keyboard}});
        }
    });
    watch.start(kWatchMs);
    return QApplication::exec();
}
