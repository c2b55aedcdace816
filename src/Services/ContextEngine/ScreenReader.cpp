#include "Services/ContextEngine/ScreenReader.h"

#include "Platform/ScreenCaptureSource.h"

#include <QMutex>
#include <QWaitCondition>

#include <cmath>

namespace {

constexpr int kMinSide = 100;
constexpr unsigned long kFrameWaitMs = 3000;

// Top-down merge sort that only ever asks `before(b, a)` to move b ahead of a: safe with a
// comparison that is not transitive, and stable.
template <typename T, typename Before>
void mergeSort(QList<T>& items, qsizetype from, qsizetype to, QList<T>& scratch, const Before& before)
{
    if (to - from < 2) {
        return;
    }
    const qsizetype middle = from + (to - from) / 2;
    mergeSort(items, from, middle, scratch, before);
    mergeSort(items, middle, to, scratch, before);
    qsizetype left = from;
    qsizetype right = middle;
    scratch.clear();
    while (left < middle && right < to) {
        if (before(items[right], items[left])) {
            scratch.append(items[right++]);
        } else {
            scratch.append(items[left++]);
        }
    }
    while (left < middle) {
        scratch.append(items[left++]);
    }
    while (right < to) {
        scratch.append(items[right++]);
    }
    std::copy(scratch.cbegin(), scratch.cend(), items.begin() + from);
}

} // namespace

ScreenReader::ScreenReader(ScreenCaptureSource& capture, TextRecognizer& recognizer, bool canCapture)
    : m_capture(capture), m_recognizer(recognizer), m_canCapture(canCapture)
{}

std::optional<ScreenCaptureTarget> ScreenReader::chooseWindow(const QList<ScreenCaptureTarget>& targets,
                                                              qint64 pid, const std::optional<QString>& title)
{
    QList<ScreenCaptureTarget> qualifying;
    for (const ScreenCaptureTarget& target : targets) {
        if (target.kind == ScreenCaptureTarget::Kind::Window && target.processId == pid &&
            target.geometry.width() > kMinSide && target.geometry.height() > kMinSide) {
            qualifying.append(target);
        }
    }
    if (qualifying.isEmpty()) {
        return std::nullopt;
    }
    if (title) {
        for (const ScreenCaptureTarget& target : qualifying) {
            if (target.title == *title) {
                return target;
            }
        }
    }
    const ScreenCaptureTarget* largest = &qualifying.first();
    for (const ScreenCaptureTarget& target : qualifying) {
        const auto area = [](const ScreenCaptureTarget& t) {
            return qint64(t.geometry.width()) * t.geometry.height();
        };
        if (area(target) > area(*largest)) {
            largest = &target;
        }
    }
    return *largest;
}

QList<RecognizedLine> ScreenReader::readingOrder(QList<RecognizedLine> lines, int imageHeight)
{
    const double height = std::max(1, imageHeight);
    const auto centre = [height](const RecognizedLine& line) {
        return (line.box.top() + line.box.height() / 2.0) / height;
    };
    const auto before = [&](const RecognizedLine& a, const RecognizedLine& b) {
        const double ya = centre(a);
        const double yb = centre(b);
        if (std::abs(ya - yb) > 0.005) {
            return ya < yb;
        }
        return a.box.left() < b.box.left();
    };
    QList<RecognizedLine> scratch;
    scratch.reserve(lines.size());
    mergeSort(lines, 0, lines.size(), scratch, before);
    return lines;
}

Result<QImage, QString> ScreenReader::grab(const ScreenCaptureTarget& target) const
{
    QMutex mutex;
    QWaitCondition arrived;
    QImage picture;
    QString ended;
    const std::unique_ptr<ScreenCaptureStream> stream = m_capture.createStream();
    const auto onFrame = [&](const ScreenFrame& frame) {
        const QMutexLocker locker(&mutex);
        if (!picture.isNull() || !frame.complete || !frame.pixels) {
            return;
        }
        picture =
            QImage(frame.pixels, frame.width, frame.height, frame.bytesPerLine, QImage::Format_RGB32).copy();
        arrived.wakeAll();
    };
    const auto onEnded = [&](const QString& reason) {
        const QMutexLocker locker(&mutex);
        ended = reason.isEmpty() ? QStringLiteral("the window went away") : reason;
        arrived.wakeAll();
    };
    if (auto started = stream->start(target, 5, onFrame, onEnded); !started) {
        return makeError(started.error());
    }
    QImage result;
    {
        QMutexLocker locker(&mutex);
        if (picture.isNull() && ended.isEmpty()) {
            arrived.wait(&mutex, kFrameWaitMs);
        }
        result = picture;
    }
    stream->stop();
    if (result.isNull()) {
        return makeError(ended.isEmpty() ? QStringLiteral("no picture of the window arrived") : ended);
    }
    return result;
}

Result<QStringList, ScreenReader::Error> ScreenReader::readWindow(qint64 pid,
                                                                  const std::optional<QString>& title) const
{
    if (!m_canCapture) {
        return makeError(Error{Failure::NoPermission, {}});
    }
    const std::optional<ScreenCaptureTarget> window = chooseWindow(m_capture.targets(), pid, title);
    if (!window) {
        return makeError(Error{Failure::NoWindow, {}});
    }
    const Result<QImage, QString> picture = grab(*window);
    if (!picture) {
        return makeError(Error{Failure::Other, picture.error()});
    }
    const auto recognised = m_recognizer.recognize(*picture);
    if (!recognised) {
        return makeError(Error{Failure::Other, recognised.error()});
    }
    QStringList lines;
    for (const RecognizedLine& line : readingOrder(*recognised, picture->height())) {
        lines.append(line.text);
    }
    return lines;
}
