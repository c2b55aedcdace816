#include "Features/Auth/AuthTypingLine.h"
#include "Features/Auth/AuthView.h"
#include "Features/Auth/AuthViewModel.h"
#include "Platform/Fake/FakeUrlOpener.h"
#include "PreviewSupport/Auth/AuthPreviewAuthStub.h"
#include "PreviewSupport/Auth/AuthPreviewNetworkStub.h"
#include "PreviewSupport/Gallery/GalleryCatalog.h"
#include "PreviewSupport/Gallery/ScreenshotWriter.h"
#include "Shared/Components/D2Sub.h"
#include "Shared/Components/HighlightedText.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/Controls/DSTextLayout.h"
#include "Shared/Styles/DSReduceMotion.h"
#include "Shared/Styles/DSTextSpec.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QScopeGuard>
#include <QTextDocument>

#include <algorithm>
#include <functional>

namespace {

// Room the text may take beyond the widget's box when it is drawn into a larger canvas.
constexpr int kSpill = 200;

// The canvas is premultiplied ARGB32: a pixel is one QRgb, read line by line.
bool hasInkFrom(const QImage& image, const QRect& outside)
{
    for (int y = outside.top(); y <= outside.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        if (std::any_of(line + outside.left(), line + outside.right() + 1,
                        [](QRgb pixel) { return qAlpha(pixel) > 0; })) {
            return true;
        }
    }
    return false;
}

// Draws the widget's own painting (no children, no background) into a canvas larger than its box:
// whatever lands outside the box is text the widget cuts off on screen. Text widgets that wrap keep
// their lines when only their height grows, so the widget is lengthened while it draws.
bool spillsBelow(QWidget* widget)
{
    const QSize box = widget->size();
    QImage canvas(box.width(), box.height() + kSpill, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    const QRect geometry = widget->geometry();
    widget->resize(box.width(), box.height() + kSpill);
    widget->render(&canvas, QPoint(), QRegion(), QWidget::RenderFlags());
    widget->setGeometry(geometry);
    // Antialiasing may tint the pixel row just past the box.
    return hasInkFrom(canvas, QRect(0, box.height() + 1, box.width(), kSpill - 1));
}

// One-line labels are drawn from their left edge: widened, they show what their box cuts off.
bool spillsRight(QWidget* widget)
{
    const QSize box = widget->size();
    QImage canvas(box.width() + kSpill, box.height(), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    const QRect geometry = widget->geometry();
    widget->resize(box.width() + kSpill, box.height());
    widget->render(&canvas, QPoint(), QRegion(), QWidget::RenderFlags());
    widget->setGeometry(geometry);
    return hasInkFrom(canvas, QRect(box.width() + 1, 0, kSpill - 1, box.height()));
}

bool richText(const QLabel& label)
{
    return label.textFormat() == Qt::RichText ||
           (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
}

QSizeF neededFor(const QLabel& label, const QRect& box)
{
    if (!richText(label)) {
        const int flags = int(label.alignment()) | (label.wordWrap() ? int(Qt::TextWordWrap) : 0);
        return QFontMetrics(label.font()).boundingRect(box, flags, label.text()).size();
    }
    QTextDocument document;
    document.setDefaultFont(label.font());
    document.setDocumentMargin(0);
    document.setHtml(label.text());
    if (label.wordWrap()) {
        document.setTextWidth(box.width());
    }
    return QSizeF(document.idealWidth(), document.size().height());
}

bool labelFits(const QLabel& label)
{
    if (label.text().isEmpty()) {
        return true;
    }
    const QRect box = label.contentsRect();
    const QSizeF needed = neededFor(label, box);
    return needed.width() <= box.width() + 0.5 && needed.height() <= box.height() + 0.5;
}

bool dsLabelFits(const DSLabel& label)
{
    if (label.hasHeightForWidth()) {
        return label.heightForWidth(label.width()) <= label.height();
    }
    const QSizeF needed = DSTextLayout::measure(label.text(), label.textFont(), label.extraLineSpacing());
    return needed.width() <= label.width() + 0.5 && needed.height() <= label.height() + 0.5;
}

QString describe(const QWidget* widget, const QString& text)
{
    return QStringLiteral("%1 \"%2\" in %3x%4")
        .arg(QString::fromLatin1(widget->metaObject()->className()), text)
        .arg(widget->width())
        .arg(widget->height());
}

// Every label of the page whose drawn text does not fit its box.
QStringList cutTexts(QWidget* page)
{
    QStringList faults;
    for (QWidget* widget : page->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(page) || widget->size().isEmpty()) {
            continue;
        }
        if (auto* label = qobject_cast<DSLabel*>(widget)) {
            if (!dsLabelFits(*label) || spillsBelow(label) ||
                (!label->hasHeightForWidth() && spillsRight(label))) {
                faults.append(describe(label, label->text()));
            }
        } else if (auto* sub = qobject_cast<D2Sub*>(widget)) {
            if (sub->heightForWidth(sub->width()) > sub->height() || spillsBelow(sub)) {
                faults.append(describe(sub, sub->accessibleName()));
            }
        } else if (auto* text = qobject_cast<HighlightedText*>(widget)) {
            if (text->heightForWidth(text->width()) > text->height() || spillsBelow(text)) {
                faults.append(describe(text, text->accessibleName()));
            }
        } else if (auto* typing = qobject_cast<AuthTypingLine*>(widget)) {
            // The whole phrase must fit, whatever the clock shows now.
            const QSize needed = typing->sizeHint();
            if (needed.width() > typing->width() || needed.height() > typing->height()) {
                faults.append(describe(typing, AuthTypingLine::text().join(QString())));
            }
        } else if (auto* plain = qobject_cast<QLabel*>(widget)) {
            if (!labelFits(*plain)) {
                faults.append(describe(plain, plain->text()));
            }
        }
    }
    return faults;
}

using Configure = std::function<void(AuthPreviewAuthStub&, AuthPreviewNetworkStub&)>;

QStringList cutTextsOfSignIn(const Configure& configure)
{
    AuthPreviewAuthStub auth;
    AuthPreviewNetworkStub network;
    FakeUrlOpener opener;
    configure(auth, network);
    AuthViewModel viewModel(auth, network);
    AuthView view(viewModel, opener, QStringLiteral("https://api.kestro.test"));
    view.resize(1080, 716);
    view.show();
    ScreenshotWriter::settle(&view);
    return cutTexts(&view);
}

} // namespace

// What a person sees on every page of the gallery: no label cuts off its text, measured in the
// face, weight and size each one draws in. The pages are dealt into four suites, each a process
// of its own, so that their waits for motion to settle overlap.
class GalleryPagesTextFit : public ::testing::TestWithParam<int>
{};

constexpr int kGalleryTextFitShards = 4;

TEST_P(GalleryPagesTextFit, EveryGalleryLabelHoldsItsText)
{
    // Where a text ends up does not depend on motion; reduced, it settles at once.
    DSReduceMotion::instance().setOverride(true);
    const auto motionBack = qScopeGuard([] { DSReduceMotion::instance().setOverride(std::nullopt); });
    const QList<GalleryEntry> entries = GalleryCatalog::entries();
    ASSERT_FALSE(entries.isEmpty());
    QStringList faults;
    for (qsizetype index = GetParam(); index < entries.size(); index += kGalleryTextFitShards) {
        const GalleryEntry& entry = entries.at(index);
        const std::unique_ptr<GalleryStage> stage = ScreenshotWriter::present(entry);
        for (const QString& fault : cutTexts(stage.get())) {
            faults.append(entry.fileName() + QStringLiteral(": ") + fault);
        }
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(First, GalleryPagesTextFit, ::testing::Values(0));
INSTANTIATE_TEST_SUITE_P(Second, GalleryPagesTextFit, ::testing::Values(1));
INSTANTIATE_TEST_SUITE_P(Third, GalleryPagesTextFit, ::testing::Values(2));
INSTANTIATE_TEST_SUITE_P(Fourth, GalleryPagesTextFit, ::testing::Values(3));

TEST(GalleryTextFitTest, TheSignInScreenHoldsItsHeadlineInEveryState)
{
    const QList<std::pair<const char*, Configure>> states = {
        {"idle", [](auto&, auto&) {}},
        {"waiting", [](AuthPreviewAuthStub& auth, auto&) { auth.setAwaitingBrowser(true); }},
        {"offline", [](auto&, AuthPreviewNetworkStub& network) { network.setConnected(false); }},
        {"error",
         [](AuthPreviewAuthStub& auth, auto&) {
             auth.setAuthError(QStringLiteral("Нет ответа от сервера. Проверьте подключение к интернету."));
         }},
    };
    for (const auto& [name, configure] : states) {
        const QStringList faults = cutTextsOfSignIn(configure);
        EXPECT_TRUE(faults.isEmpty()) << name << ": " << faults.join(QLatin1Char('\n')).toStdString();
    }
}

// The fault the checks above exist for: a paragraph measured in its regular face while its marked
// word is drawn in semibold wraps where the measure did not, and its last line falls outside its
// box. At every width the box holds the paragraph as drawn.
TEST(GalleryTextFitTest, ASubtitleHoldsItsMarkedWordAtEveryWidth)
{
    D2Sub sub(QStringLiteral("Подключайте сервисы и управляйте ими голосом."), QStringLiteral("голосом"));
    const QSize wide = sub.sizeHint();
    for (int width = wide.width() / 3; width <= wide.width() + 20; ++width) {
        sub.resize(width, sub.heightForWidth(width));
        ASSERT_FALSE(spillsBelow(&sub)) << "at width " << width;
    }
}

TEST(GalleryTextFitTest, TheInterfaceFamilyIsInterWhenInstalled)
{
    if (!KSFont::interfaceFamilyInstalled()) {
        GTEST_SKIP() << "Inter is not installed (scripts/setup-deps installs fonts-inter)";
    }
    EXPECT_EQ(KSFont::uiFamily(), QStringLiteral("Inter"));
    for (const QFont::Weight weight : {QFont::Normal, QFont::Medium, QFont::DemiBold, QFont::Bold}) {
        const QFontInfo drawn(KSFont::ksSystem(13, weight));
        EXPECT_EQ(drawn.family(), QStringLiteral("Inter"));
        EXPECT_EQ(drawn.weight(), int(weight));
    }
    // Figures that count up keep one advance per digit.
    const QFont figures = DSTextSpec::of(DSTextStyle::statLarge).font(true);
    EXPECT_TRUE(KSFont::hasTabularDigits(figures));
}
