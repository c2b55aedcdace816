/*
 * Checks which panel accompanies each recording state, and how the transcript and error panels
 * behave once shown. A test usually builds a TextPanelContent on a RecordingOverlayModel, changes
 * the model and looks at the child widget that results, so the path runs from model to content to
 * widget. Clicks on the error card travel the other way, as signals of the model. Tests of the
 * transcript's width, text insets and cursor build a TranscriptPanelView directly. Blinking is
 * tested through a replaceable clock, so no test has to wait out real half seconds.
 */
#include "Features/Indicator/TextPanelContent.h"
#include "Features/Indicator/ErrorCardView.h"
#include "Features/Indicator/TranscriptPanelView.h"
#include "Models/Indicator/IndicatorStyle.h"
#include "Models/Indicator/RecordingOverlayModel.h"
#include "Shared/Components/HighlightedText.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

// Reduces the panel's content to something a table can compare. Live and Dimmed are the same kind
// of content, told apart by a flag.
enum class Face
{
    Nothing,
    Live,
    Dimmed,
    Error,
};

// The emptiness check must come first, since the content is dereferenced afterwards. Whatever is
// present but not a transcript is reported as Error.
Face faceOf(const TextPanelContent::Content& content)
{
    if (!content) {
        return Face::Nothing;
    }
    if (const auto* transcript = std::get_if<TextPanelContent::Transcript>(&*content)) {
        return transcript->live ? Face::Live : Face::Dimmed;
    }
    return Face::Error;
}

// Only the matched words vary between tests. Without them the command was recognised but points to
// no place in the transcript.
DetectedCommand command(std::optional<QString> matched)
{
    return DetectedCommand{QStringLiteral("c1"), QStringLiteral("translate"), QStringLiteral("Перевести"),
                           std::move(matched)};
}

// Two hundred words wrap to more lines than the transcript's height limit allows, so the panel has
// to scroll.
QString manyLines()
{
    QStringList words;
    for (int i = 0; i < 200; ++i) {
        words << QStringLiteral("слово");
    }
    return words.join(QLatin1Char(' '));
}

} // namespace

// A state together with the two other model values that affect the choice: the meeting flag and
// the last transcript, which counts only while processing.
struct FaceCase
{
    const char* name;
    OverlayState state;
    bool meeting;
    QString lastTranscript;
    Face expected;
};

class TextPanelFaceTest : public ::testing::TestWithParam<FaceCase>
{};

// The panel is built before the model changes, so it must follow the model's notifications. The
// same answer is then asked of contentFor(), which works from the model alone, and the child
// widgets must agree with both.
TEST_P(TextPanelFaceTest, ShowsWhatTheModelAsksFor)
{
    const FaceCase& c = GetParam();
    RecordingOverlayModel model;
    TextPanelContent panel(model);
    // The state is set last, so the transcript and the meeting flag are already in place when the
    // state change arrives.
    model.setLastTranscriptText(c.lastTranscript);
    model.setMeetingMode(c.meeting);
    model.setState(c.state);
    EXPECT_EQ(faceOf(panel.content()), c.expected);
    EXPECT_EQ(faceOf(TextPanelContent::contentFor(model)), c.expected);
    EXPECT_EQ(panel.transcriptPanel() != nullptr, c.expected == Face::Live || c.expected == Face::Dimmed);
    EXPECT_EQ(panel.errorCard() != nullptr, c.expected == Face::Error);
}

// Transcribing shows a panel even before the first word, but processing without a transcript shows
// none. Meeting mode suppresses transcript and error alike. A transcript left over from before
// must not surface in the result, listening or done states.
INSTANTIATE_TEST_SUITE_P(
    States, TextPanelFaceTest,
    ::testing::Values(
        FaceCase{"Transcribing", OverlayState::transcribing(QStringLiteral("привет")), false, {}, Face::Live},
        FaceCase{"TranscribingEmpty", OverlayState::transcribing(QString()), false, {}, Face::Live},
        FaceCase{"ProcessingWithText", OverlayState::processing(), false, QStringLiteral("привет"),
                 Face::Dimmed},
        FaceCase{"ProcessingEmpty", OverlayState::processing(), false, {}, Face::Nothing},
        FaceCase{"Error", OverlayState::error(OverlayError::microphonePermission()), false, {}, Face::Error},
        FaceCase{"MeetingTranscribing",
                 OverlayState::transcribing(QStringLiteral("привет")),
                 true,
                 {},
                 Face::Nothing},
        FaceCase{"MeetingProcessing", OverlayState::processing(), true, QStringLiteral("привет"),
                 Face::Nothing},
        FaceCase{"MeetingError",
                 OverlayState::error(OverlayError::microphonePermission()),
                 true,
                 {},
                 Face::Nothing},
        FaceCase{"Result", OverlayState::result(QStringLiteral("x")), false, QStringLiteral("привет"),
                 Face::Nothing},
        FaceCase{"Listening", OverlayState::listening(), false, QStringLiteral("привет"), Face::Nothing},
        FaceCase{"Bubble", OverlayState::bubble(), false, {}, Face::Nothing},
        FaceCase{"Hidden", OverlayState::hidden(), false, {}, Face::Nothing},
        FaceCase{"Done", OverlayState::done(), false, QStringLiteral("привет"), Face::Nothing}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextPanelContentTest, TheLiveTranscriptHasABlinkingCursor)
{
    RecordingOverlayModel model;
    TextPanelContent panel(model);
    model.setState(OverlayState::transcribing(QStringLiteral("Живой текст")));
    TranscriptPanelView* transcript = panel.transcriptPanel();
    ASSERT_NE(transcript, nullptr);
    EXPECT_TRUE(transcript->isLive());
    EXPECT_EQ(transcript->textColor(), QColor(Qt::white));
    // The cursor is part of the text of the live view, so its glyphs also appear in the accessible
    // name.
    EXPECT_EQ(transcript->textView()->accessibleName(),
              QStringLiteral("Живой текст") + TranscriptPanelView::cursorGlyphs());

    double now = 1000.0;
    // The clock reads the variable by reference, so assigning to it moves time for the panel. The
    // cursor is visible at 1000.0 and hidden half a second later.
    transcript->setClock([&now] { return now; });
    EXPECT_TRUE(transcript->isCursorVisible());
    now = 1000.5;
    EXPECT_FALSE(transcript->isCursorVisible());
}

// The cursor must flip every half second wherever counting starts. The samples include zero, a
// negative time and values large enough for lost floating point precision to matter.
TEST(TextPanelContentTest, TwoTicksHalfASecondApartShowTheCursorInOppositeStates)
{
    for (double t : {0.0, 0.2, 1.7, 123456.25, 789012345.49, -3.3}) {
        EXPECT_NE(TranscriptPanelView::cursorVisibleAt(t), TranscriptPanelView::cursorVisibleAt(t + 0.5))
            << t;
    }
}

// Once the transcript has ended, its text is muted and without a cursor. A command that arrives
// later is marked in the panel already on screen.
TEST(TextPanelContentTest, TheEndedTranscriptIsDimmedWithTheCommandMarked)
{
    RecordingOverlayModel model;
    TextPanelContent panel(model);
    model.setLastTranscriptText(QStringLiteral("Переведи на английский привет"));
    model.setState(OverlayState::processing());
    TranscriptPanelView* transcript = panel.transcriptPanel();
    ASSERT_NE(transcript, nullptr);
    EXPECT_FALSE(transcript->isLive());
    EXPECT_FALSE(transcript->isCursorVisible());
    EXPECT_EQ(transcript->textColor(), IndicatorStyle::muted);
    EXPECT_EQ(transcript->textView()->accessibleName(), QStringLiteral("Переведи на английский привет"));
    EXPECT_FALSE(transcript->textView()->match());

    model.setDetectedCommand(command(QStringLiteral("переведи на английский")));
    // The same widget must be updated, not replaced, when only the command changes.
    EXPECT_EQ(panel.transcriptPanel(), transcript);
    EXPECT_EQ(transcript->markedText(), QStringLiteral("переведи на английский"));
    const auto match = transcript->textView()->match();
    ASSERT_TRUE(match);
    // The match ignores case: the transcript begins with a capital and the command does not. It
    // starts at 0 and covers 8 + 1 + 2 + 1 + 10 = 22 characters.
    EXPECT_EQ(match->first, 0);
    EXPECT_EQ(match->second, 22);
}

TEST(TextPanelContentTest, ACommandWithoutMatchedTextMarksNothing)
{
    TranscriptPanelView transcript(QStringLiteral("Переведи"), false, command(std::nullopt));
    EXPECT_FALSE(transcript.markedText());
    EXPECT_FALSE(transcript.textView()->match());
}

// The buttons only pass requests on through the model's signals. Nothing here changes the state in
// response, so the same card is clicked twice in the test.
TEST(TextPanelContentTest, TheErrorStateShowsTheErrorCardWithTheModelsActions)
{
    RecordingOverlayModel model;
    TextPanelContent panel(model);
    model.setState(OverlayState::error(OverlayError::microphonePermission()));
    ErrorCardView* card = panel.errorCard();
    ASSERT_NE(card, nullptr);
    ASSERT_NE(card->actionButton(), nullptr);
    // Without the model's receivers the buttons do nothing.
    card->actionButton()->click();
    card->closeButton()->click();

    QList<OverlayErrorAction> actions;
    int closes = 0;
    QObject::connect(&model, &RecordingOverlayModel::errorActionRequested,
                     [&actions](const OverlayErrorAction& action) { actions.append(action); });
    QObject::connect(&model, &RecordingOverlayModel::closeResultRequested, [&closes] { ++closes; });
    card->actionButton()->click();
    card->closeButton()->click();
    // A single entry also shows that the clicks made before connecting were not kept and delivered
    // later.
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions.first(), *OverlayError::microphonePermission().action);
    EXPECT_EQ(closes, 1);
}

TEST(TextPanelContentTest, AnErrorWithoutActionGetsNoButton)
{
    RecordingOverlayModel model;
    TextPanelContent panel(model);
    OverlayError error = OverlayError::microphonePermission();
    // Changes a local copy only: the same error with its action taken away, which leaves the card
    // without an action button.
    error.action.reset();
    model.setState(OverlayState::error(error));
    ASSERT_NE(panel.errorCard(), nullptr);
    EXPECT_EQ(panel.errorCard()->actionButton(), nullptr);
}

// The close request hides the overlay straight away, so the panel drops the card while the card's
// own button is still handling the click.
TEST(TextPanelContentTest, AnErrorThatHidesTheOverlayFromItsOwnButtonIsSafe)
{
    RecordingOverlayModel model;
    TextPanelContent panel(model);
    QObject::connect(&model, &RecordingOverlayModel::closeResultRequested, &model,
                     [&model] { model.setState(OverlayState::hidden()); });
    model.setState(OverlayState::error(OverlayError::microphonePermission()));
    // A QPointer turns null when its object is destroyed, which makes the moment of deletion
    // observable.
    QPointer<ErrorCardView> card = panel.errorCard();
    card->closeButton()->click();
    EXPECT_EQ(panel.errorCard(), nullptr);
    // The panel lets go of the card at once, but the card itself is deleted later, from the event
    // loop. Deleting it during the click would destroy the button in the middle of its own
    // handler.
    EXPECT_TRUE(QTest::qWaitFor([&] { return card.isNull(); }, 5000));
}

struct WidthCase
{
    const char* name;
    QString text;
    int width;
};

class TranscriptWidthTest : public ::testing::TestWithParam<WidthCase>
{};

TEST_P(TranscriptWidthTest, NarrowUpToTwentySixCharacters)
{
    // Live and ended panels must agree on the width, so the cursor glyphs of a live one do not
    // count towards the 26 characters.
    for (bool live : {true, false}) {
        TranscriptPanelView panel(GetParam().text, live, std::nullopt);
        EXPECT_EQ(panel.width(), GetParam().width) << GetParam().text.toStdString();
    }
}

// The step lies between 26 and 27 characters as a reader counts them. The 26 letters with an
// accent take 52 UTF-16 units and the 26 emoji 104, so counting units would wrongly make both
// panels wide.
INSTANTIATE_TEST_SUITE_P(
    Texts, TranscriptWidthTest,
    ::testing::Values(WidthCase{"TwentySix", QString(26, QLatin1Char('a')), 240},
                      WidthCase{"TwentySeven", QString(27, QLatin1Char('a')), 460},
                      WidthCase{"Empty", QString(), 240},
                      // Letters with combining marks and emoji with skin tones count once each.
                      WidthCase{"CombiningMarks", QStringLiteral("e\u0301").repeated(26), 240},
                      WidthCase{"EmojiTwentySix", QStringLiteral("👍🏽").repeated(26), 240},
                      WidthCase{"EmojiTwentySeven", QStringLiteral("👍🏽").repeated(27), 460}),
    [](const auto& info) { return std::string(info.param.name); });

// The first long transcript opens at its top. When more words arrive, the same panel moves to the
// end.
TEST(TextPanelContentTest, ATallTranscriptScrollsToItsNewestWords)
{
    RecordingOverlayModel model;
    TextPanelContent panel(model);
    panel.resize(480, 194);
    model.setState(OverlayState::transcribing(manyLines()));
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    TranscriptPanelView* transcript = panel.transcriptPanel();
    ASSERT_NE(transcript, nullptr);
    // The text's room is the limit; the scrolled view keeps the box overhang around it.
    EXPECT_EQ(transcript->scrollArea()->height(),
              TranscriptPanelView::kMaxTextHeight + 2 * int(HighlightedText::kVerticalPadding));
    EXPECT_EQ(transcript->height(), TranscriptPanelView::kMaxTextHeight + 24);
    QScrollBar* bar = transcript->scrollArea()->verticalScrollBar();
    // The first display does not scroll.
    EXPECT_EQ(bar->value(), 0);

    model.setState(OverlayState::transcribing(manyLines() + QStringLiteral(" конец")));
    EXPECT_EQ(panel.transcriptPanel(), transcript);
    // Checked before the position, because with nothing to scroll both value and maximum would be
    // 0 and the next comparison would prove nothing. No event loop runs in between, so the range
    // must be up to date as soon as the state is set.
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(transcript->scrollArea()->height(),
              TranscriptPanelView::kMaxTextHeight + 2 * int(HighlightedText::kVerticalPadding));
}

TEST(TextPanelContentTest, TheTranscriptRestsOnTheBottomOfItsWindow)
{
    RecordingOverlayModel model;
    TextPanelContent panel(model);
    // The window has room for the tallest transcript plus the shadow margin on all sides, so a
    // short one leaves space above itself.
    panel.resize(TextPanelContent::kMaxWidth + 2 * TextPanelContent::kShadowPad,
                 24 + TranscriptPanelView::kMaxTextHeight + 2 * TextPanelContent::kShadowPad);
    model.setState(OverlayState::transcribing(QStringLiteral("Коротко")));
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    const QRect frame = panel.transcriptPanel()->geometry();
    // QRect::bottom() is the last row inside the rectangle, that is top + height - 1, hence the
    // extra 1.
    EXPECT_EQ(frame.bottom(), panel.height() - TextPanelContent::kShadowPad - 1);
    EXPECT_EQ(frame.width(), TranscriptPanelView::kNarrowWidth);
    // Compares the free columns on the left with those on the right. They may differ by 1 when the
    // remaining width is odd.
    EXPECT_LE(std::abs(frame.left() - (panel.width() - 1 - frame.right())), 1);

    const QImage image = panel.grab().toImage();
    EXPECT_EQ(image.pixel(frame.center().x(), frame.top() + 4), IndicatorStyle::ink.rgb());
}

// The letters start at the panel's insets and wrap at its full inner width; only a command's box
// reaches into the insets.
TEST(TextPanelContentTest, TheTextStartsAtTheInsetsAndUsesTheWholeWidth)
{
    TranscriptPanelView panel(QStringLiteral("Коротко"), false, std::nullopt);
    // The view is larger than its text by a padding on every side, so the first letter sits at the
    // padding offset inside the view. Mapped to the panel, that point must fall on the insets.
    const QPoint firstLetter = panel.textView()->mapTo(
        &panel, QPoint(int(HighlightedText::kHorizontalPadding), int(HighlightedText::kVerticalPadding)));
    EXPECT_EQ(firstLetter,
              QPoint(TranscriptPanelView::kHorizontalInset, TranscriptPanelView::kVerticalInset));
    EXPECT_EQ(panel.textView()->width() - 2 * int(HighlightedText::kHorizontalPadding),
              TranscriptPanelView::kNarrowWidth - 2 * TranscriptPanelView::kHorizontalInset);
}

// Eight characters shown literally are far wider than one. If the tags were interpreted, a bold x
// would be about as wide as a plain one and the factor of 3 would not be reached.
TEST(TextPanelContentTest, MarkupInATranscriptIsShownAsWritten)
{
    TranscriptPanelView markup(QStringLiteral("<b>x</b>"), false, std::nullopt);
    TranscriptPanelView plain(QStringLiteral("x"), false, std::nullopt);
    EXPECT_EQ(markup.textView()->accessibleName(), QStringLiteral("<b>x</b>"));
    EXPECT_GT(markup.textView()->sizeHint().width(), plain.textView()->sizeHint().width() * 3);
}

// Finds the cursor by its colour. Hiding it must remove the pixels but not the space, or the text
// would wrap anew at every blink.
TEST(TextPanelContentTest, TheHiddenCursorKeepsItsRoom)
{
    // Counts pixels of exactly the cursor's colour. The rest of the panel must not use that
    // colour, which is what lets a count of 0 mean that no cursor is drawn.
    const auto cursorPixels = [](TranscriptPanelView& panel) {
        const QImage image = panel.grab().toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                count += image.pixel(x, y) == IndicatorStyle::lavenderLight.rgb() ? 1 : 0;
            }
        }
        return count;
    };
    // Declared before the panel, because the panel's clock keeps referring to it.
    double now = 10.0;
    TranscriptPanelView panel(QStringLiteral("Раз два"), true, std::nullopt);
    panel.setClock([&now] { return now; });
    const QSize shown = panel.textView()->sizeHint();
    EXPECT_GT(cursorPixels(panel), 0);

    now = 10.5;
    EXPECT_TRUE(QTest::qWaitFor([&] { return cursorPixels(panel) == 0; }, 5000));
    EXPECT_EQ(panel.textView()->sizeHint(), shown);

    panel.setTranscript(QStringLiteral("Раз два"), false, std::nullopt);
    // At this time a live panel would show its cursor, as it did at the start, so a count of 0
    // here comes from the transcript having ended.
    now = 10.0;
    EXPECT_EQ(cursorPixels(panel), 0);
}

// A transcript of any length shows only its end: the panel lays out a bounded tail that starts at a
// word, and a short one is shown whole.
TEST(TranscriptPanelViewTailTest, ALongTranscriptIsLaidOutFromAWordNearItsEnd)
{
    EXPECT_EQ(TranscriptPanelView::shownTail(QStringLiteral("короткий текст")),
              QStringLiteral("короткий текст"));

    // Each round adds 9 UTF-16 units, the emoji being a surrogate pair, so the loop ends at 466034
    // rounds or 4194306 units. The last word is unique and marks the end of the text.
    QString huge;
    while (huge.size() < 4 * 1024 * 1024) {
        huge += QStringLiteral("слово 😀 ");
    }
    huge += QStringLiteral("конец");
    const QString tail = TranscriptPanelView::shownTail(huge);
    // The extra 1 is the ellipsis put in front of the kept characters.
    EXPECT_LE(tail.size(), TranscriptPanelView::kMaxShownCharacters + 1);
    ASSERT_TRUE(tail.startsWith(QStringLiteral("\u2026")));
    // The ellipsis is counted in the tail but not taken from the text, so this index is the
    // character just before the kept part. With 100 characters and a tail of 1 + 20, the kept part
    // starts at 80 and index 79 must be a space.
    EXPECT_EQ(huge.at(huge.size() - tail.size()), QLatin1Char(' ')) << "the tail starts at a word";
    EXPECT_TRUE(tail.endsWith(QStringLiteral("конец")));

    TranscriptPanelView view(huge, true, std::nullopt);
    // The view remembers the whole transcript. Only what it lays out is cut down.
    EXPECT_EQ(view.text(), huge);
    // Beyond the kept characters, the allowance covers the ellipsis and the cursor glyphs of a
    // live transcript.
    EXPECT_LE(view.textView()->accessibleName().size(), TranscriptPanelView::kMaxShownCharacters + 3);
    EXPECT_LE(view.sizeHint().height(),
              TranscriptPanelView::kMaxTextHeight + 2 * TranscriptPanelView::kVerticalInset);
}
