/*
 * Lists the playground pages and rows in their resting and changed states. Each pair of states
 * shares a way of building the widget, and the changed one adds a prepare function that acts on
 * the finished widget.
 */
#include "PlaygroundGallery.h"

#include "GalleryCatalog.h"
#include "PreviewSupport/Playground/DSComponentsPlayground.h"
#include "PreviewSupport/Playground/DSMotionPlayground.h"
#include "PreviewSupport/Playground/DSPlayground.h"
#include "PreviewSupport/Playground/PlaygroundCommandRow.h"
#include "PreviewSupport/Playground/RecognitionRow.h"

namespace {

const QString kPlaygroundSection = QStringLiteral("Playground");

// Without a prepare function the entry keeps an empty one, and the widget is shown as built.
GalleryEntry playgroundEntry(const QString& name, const QString& state, std::function<QWidget*()> build,
                             std::function<void(QWidget*)> prepare = {})
{
    return GalleryEntry{kPlaygroundSection, name, state, std::move(build), std::move(prepare)};
}

QWidget* componentsPage()
{
    auto* page = new DSComponentsPlayground;
    // The components page takes the motion page's size, so both pages are previewed at the same
    // dimensions.
    page->setFixedSize(DSMotionPlayground::kPageSize);
    return page;
}

QWidget* recognitionRow()
{
    // Uses the last sample text, so adding a sample at the end changes this preview. Only the
    // width is fixed; the height is left to the row.
    auto* row = new RecognitionRow(RecognitionRow::sampleTexts().last());
    row->setFixedWidth(700);
    return row;
}

QWidget* commandRow()
{
    auto* row =
        new PlaygroundCommandRow(QStringLiteral("Сделай Email"), QStringLiteral("письмо"),
                                 QStringLiteral("Сформируй из текста письмо с приветствием и подписью"),
                                 QStringLiteral("envelope"), true);
    row->setFixedWidth(700);
    return row;
}

} // namespace

QList<GalleryEntry> PlaygroundGallery::entries()
{
    // The prepare functions cast without a check, so each relies on its own entry building exactly
    // that type. Changing the build function of an entry means changing its cast too.
    return {
        playgroundEntry("Motion page", "settled", [] { return new DSMotionPlayground; }),
        playgroundEntry(
            "Motion page", "sheet open", [] { return new DSMotionPlayground; },
            [](QWidget* page) { static_cast<DSMotionPlayground*>(page)->setSheetOpen(true); }),
        playgroundEntry("Components page", "initial", &componentsPage),
        playgroundEntry("Components page", "settings sheet", &componentsPage,
                        [](QWidget* page) {
                            // Selects the indicators and the settings tab before opening the
                            // sheet, so it opens on the chosen content.
                            auto* components = static_cast<DSComponentsPlayground*>(page);
                            components->setIndicator(DSComponentsPlayground::Indicator::all);
                            components->setSettingsTab(2);
                            components->setSettingsOpen(true);
                        }),
        playgroundEntry("Recognition row", "rest", &recognitionRow),
        playgroundEntry("Recognition row", "hovered", &recognitionRow,
                        [](QWidget* row) { GalleryCatalog::hover(row); }),
        playgroundEntry("Command row", "rest", &commandRow),
        playgroundEntry("Command row", "hovered", &commandRow,
                        [](QWidget* row) { GalleryCatalog::hover(row); }),
        playgroundEntry(
            "Window", "components selected", [] { return new DSPlayground; },
            [](QWidget* root) { static_cast<DSPlayground*>(root)->setPage(DSPlayground::Page::components); }),
    };
}
