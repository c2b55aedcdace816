/*
 * Builds the overlay's result and text panels with fixed sample content and lists them as gallery
 * entries. Each build function makes a fresh holder, hangs the panel's supporting object on it,
 * creates the panel and wraps it in the grey backdrop. The returned holder therefore owns
 * everything the preview uses, and two previews share no state.
 */
#include "GalleryOverlayPanels.h"

#include "GalleryBackdrop.h"

#include "Features/Indicator/OverlayTextScale.h"
#include "Features/Indicator/ResultOverlayView.h"
#include "Features/Indicator/TextPanelContent.h"
#include "Models/Indicator/RecordingOverlayModel.h"

#include <QVBoxLayout>

namespace {

// Used both as the panel's fixed width and as the width its height is computed for, so the two
// must stay equal.
constexpr int kResultWidth = 280;
// A grey backdrop at 15 % that owns what the shown panel needs to live.
QWidget* backdrop(QWidget* panel, QWidget* holder)
{
    return GalleryBackdrop::around(panel, QColor(128, 128, 128, 38), holder);
}

QWidget* resultPanel(ResultOverlayView::Options options)
{
    auto* holder = new QWidget;
    // The panel receives the scale by reference, so it is a heap object parented to the holder; a
    // local one would be gone when this function returns.
    auto* scale = new OverlayTextScale(OverlayTextScale::kDefault, holder);
    auto* panel = new ResultOverlayView(std::move(options), *scale);
    panel->setFixedWidth(kResultWidth);
    // The height depends on how the text wraps at this width, so long samples get a taller panel
    // than short ones.
    panel->setFixedHeight(panel->heightForWidth(kResultWidth));
    return backdrop(panel, holder);
}

// Fills the options for one sample. A std::nullopt icon means none is set, and onOpen stays an
// empty function unless withOpen is true.
ResultOverlayView::Options result(const QString& text, std::optional<QString> icon, bool withOpen,
                                  bool disableAutoClose)
{
    ResultOverlayView::Options options;
    options.text = text;
    // The callbacks do nothing, so clicking in a preview neither copies nor closes anything.
    options.onCopy = [] {};
    options.onClose = [] {};
    if (withOpen) {
        options.onOpen = [] {};
    }
    options.icon = std::move(icon);
    options.disableAutoClose = disableAutoClose;
    return options;
}

// setUp is called at once and not stored, so passing a temporary lambda is fine.
QWidget* textPanel(const std::function<void(RecordingOverlayModel&)>& setUp)
{
    auto* holder = new QWidget;
    auto* model = new RecordingOverlayModel(holder);
    // The model reaches its final state before the panel exists, so the panel is built over that
    // state and does not see it arrive as a change.
    setUp(*model);
    auto* panel = new TextPanelContent(*model);
    // The shadow padding is added on both sides, leaving the full kMaxWidth for the panel between
    // them.
    panel->setFixedWidth(TextPanelContent::kMaxWidth + 2 * TextPanelContent::kShadowPad);
    return backdrop(panel, holder);
}

} // namespace

QList<GalleryEntry> GalleryOverlayPanels::entries()
{
    const QString section = QStringLiteral("Overlay");
    QList<GalleryEntry> list;
    // The last field, prepare, is left empty because these panels get their state while being
    // built. Calling an empty std::function throws, so code that runs prepare must test it first.
    // This lambda refers to locals and is used only inside this function, while the build
    // functions capture nothing and can run long after it returns.
    const auto add = [&](const QString& name, const QString& state, std::function<QWidget*()> build) {
        list.append({section, name, state, std::move(build), {}});
    };

    add("Result panel", "notes with open", [] {
        return resultPanel(
            result(QStringLiteral("Купить молоко и хлеб"), QStringLiteral("notes"), true, false));
    });
    add("Result panel", "calendar, long", [] {
        return resultPanel(result(QStringLiteral("Встреча с командой дизайна в четверг в 15:00 в большой "
                                                 "переговорной, захватить ноутбук и распечатки макетов"),
                                  QStringLiteral("calendar"), false, false));
    });
    add("Result panel", "no icon", [] {
        return resultPanel(
            result(QStringLiteral("Столица Австралии — Канберра, а не Сидней."), std::nullopt, false, false));
    });
    // Same text and missing icon as the entry above; only disableAutoClose differs, so the two can
    // be compared directly.
    add("Result panel", "countdown off", [] {
        return resultPanel(
            result(QStringLiteral("Столица Австралии — Канберра, а не Сидней."), std::nullopt, false, true));
    });
    add("Text panel", "transcript", [] {
        return textPanel([](RecordingOverlayModel& model) {
            model.setState(OverlayState::transcribing(
                QStringLiteral("Давай встретимся завтра в десять утра и обсудим план на неделю")));
        });
    });
    // The transcript, the detected command and the processing state are all set on the model
    // before the panel is created.
    add("Text panel", "command detected", [] {
        return textPanel([](RecordingOverlayModel& model) {
            model.setLastTranscriptText(QStringLiteral("Переведи на английский: увидимся в понедельник"));
            model.setDetectedCommand(DetectedCommand{QStringLiteral("1"), QStringLiteral("translate"),
                                                     QStringLiteral("Перевести"),
                                                     QStringLiteral("переведи на английский")});
            model.setState(OverlayState::processing());
        });
    });
    add("Text panel", "error", [] {
        return textPanel([](RecordingOverlayModel& model) {
            model.setState(OverlayState::error(OverlayError::microphonePermission()));
        });
    });
    return list;
}
