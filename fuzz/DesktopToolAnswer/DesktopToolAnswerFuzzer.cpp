// What the outside desktop tool prints: one JSON object per run, read for its error code (never
// empty, "FAILED" when the answer names none), its text and its snapshot tree. The elements are numbered 1..n
// without gaps, at most 350 lines are shown, every frame is finite and at least one pixel large, and the
// cells never push the shown lines past the bound.

#include "QuietLogs.h"
#include "Services/DesktopTool/DesktopToolRunner.h"
#include "Services/DesktopTool/DesktopToolSnapshot.h"

#include <QJsonDocument>

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (QuietLogs::install(), true);
    (void)quiet;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (!document.isObject()) {
        return 0;
    }
    const QJsonObject answer = document.object();
    if (DesktopToolRunner::code(answer).isEmpty()) {
        std::abort();
    }
    DesktopToolSnapshot::text(answer);
    const QJsonValue tree = answer.value(QLatin1String("data")).toObject().value(QLatin1String("tree"));
    if (!tree.isObject()) {
        return 0;
    }
    DesktopToolSnapshot snapshot = DesktopToolSnapshot::read(tree.toObject());
    snapshot.addCells({{QStringLiteral("A1"), QStringLiteral("1"), QRectF(0, 0, 4, 4)}});
    const QString text = snapshot.text(QStringLiteral("app"), QStringLiteral("app"), {}, {},
                                       [](const QString& line) { return line; });
    if (text.count(u'\n') > DesktopToolSnapshot::kMaxShown + 1) {
        std::abort();
    }
    int expected = 1;
    for (auto it = snapshot.elements().cbegin(); it != snapshot.elements().cend(); ++it, ++expected) {
        if (it.key() != expected) {
            std::abort();
        }
        const std::optional<QRectF> frame = it->frame;
        if (frame && (!std::isfinite(frame->x()) || !std::isfinite(frame->y()) || frame->width() < 1 ||
                      frame->height() < 1)) {
            std::abort();
        }
    }
    return 0;
}
