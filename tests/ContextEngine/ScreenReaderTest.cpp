#include "Services/ContextEngine/ScreenReader.h"

#include "Platform/Tesseract/TesseractTextRecognizer.h"
#include "TextPicture.h"

#include <gtest/gtest.h>

namespace {

ScreenCaptureTarget window(quint64 id, qint64 pid, QRect geometry, const QString& title)
{
    ScreenCaptureTarget target;
    target.kind = ScreenCaptureTarget::Kind::Window;
    target.windowId = id;
    target.processId = pid;
    target.geometry = geometry;
    target.title = title;
    return target;
}

TEST(ScreenReaderTest, ChoosesTheTitledWindowElseTheLargestOfTheProcess)
{
    const QList<ScreenCaptureTarget> targets{
        window(1, 7, QRect(0, 0, 100, 400), QStringLiteral("narrow")),
        window(2, 7, QRect(0, 0, 300, 200), QStringLiteral("small")),
        window(3, 7, QRect(0, 0, 400, 300), QStringLiteral("big")),
        window(4, 7, QRect(0, 0, 300, 400), QStringLiteral("big twin")),
        window(5, 8, QRect(0, 0, 900, 900), QStringLiteral("small")),
    };
    struct Case
    {
        qint64 pid;
        std::optional<QString> title;
        std::optional<quint64> expected;
    };
    const QList<Case> cases{
        {7, QStringLiteral("small"), 2}, {7, std::nullopt, 3},
        {7, QStringLiteral("none"), 3},  {7, QStringLiteral("narrow"), 3},
        {9, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto chosen = ScreenReader::chooseWindow(targets, c.pid, c.title);
        EXPECT_EQ(chosen ? std::optional(chosen->windowId) : std::nullopt, c.expected)
            << c.pid << " " << c.title.value_or(QStringLiteral("-")).toStdString();
    }
}

TEST(ScreenReaderTest, LinesComeTopToBottomAndLeftToRightWithinTheTolerance)
{
    // Picture 1000 pixels high: 0.5 % is 5 pixels between vertical centres.
    const QList<RecognizedLine> found{
        {QStringLiteral("below"), QRect(10, 110, 100, 20)},  // centre 120: 6 px below "right"
        {QStringLiteral("right"), QRect(500, 104, 100, 20)}, // centre 114
        {QStringLiteral("left"), QRect(10, 100, 100, 20)},   // centre 110: same line (4 px)
        {QStringLiteral("top"), QRect(900, 10, 50, 20)},
    };
    QStringList order;
    for (const RecognizedLine& line : ScreenReader::readingOrder(found, 1000)) {
        order.append(line.text);
    }
    EXPECT_EQ(order, (QStringList{QStringLiteral("top"), QStringLiteral("left"), QStringLiteral("right"),
                                  QStringLiteral("below")}));
}

TEST(TesseractTextRecognizerTest, ReadsRussianAndEnglishLinesOfARenderedPicture)
{
    TesseractTextRecognizer recognizer;
    const QImage picture =
        textPicture({QStringLiteral("Привет, мир"), QStringLiteral("Hello world")}, QSize(900, 300));
    const auto lines = recognizer.recognize(picture);
    ASSERT_TRUE(lines) << lines.error().toStdString();
    QStringList texts;
    for (const RecognizedLine& line : ScreenReader::readingOrder(*lines, picture.height())) {
        texts.append(line.text.trimmed());
    }
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Привет, мир"), QStringLiteral("Hello world")}));

    const auto blank = recognizer.recognize(textPicture({}, QSize(400, 200)));
    ASSERT_TRUE(blank);
    EXPECT_TRUE(blank->isEmpty());
}

// A released recognizer sets its engine up again at the next call and reads as before.
TEST(TesseractTextRecognizerTest, ARecognizerReleasedReadsAgainAtItsNextCall)
{
    TesseractTextRecognizer recognizer;
    recognizer.release();
    const QImage picture = textPicture({QStringLiteral("Hello world")}, QSize(600, 200));
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        const auto lines = recognizer.recognize(picture);
        ASSERT_TRUE(lines) << lines.error().toStdString();
        ASSERT_EQ(lines->size(), 1);
        EXPECT_EQ(lines->first().text.trimmed(), QStringLiteral("Hello world"));
        recognizer.release();
    }
}

// The recognition's own notes ("Estimating resolution as ...") never reach the terminal the
// application was started from.
TEST(TesseractTextRecognizerTest, PrintsNothingOfItsOwn)
{
    testing::internal::CaptureStderr();
    TesseractTextRecognizer recognizer;
    const auto lines = recognizer.recognize(textPicture({QStringLiteral("Hello world")}, QSize(600, 200)));
    const std::string printed = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(lines) << lines.error().toStdString();
    EXPECT_EQ(printed, std::string()) << printed;
}

} // namespace
