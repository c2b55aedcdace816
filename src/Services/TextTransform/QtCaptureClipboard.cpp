/*
 * Counts, saves and rewrites the application's clipboard contents through QClipboard. The
 * constructor already uses that clipboard, so a QGuiApplication must exist before an object of
 * this class is created.
 */
#include "Services/TextTransform/QtCaptureClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

QtCaptureClipboard::QtCaptureClipboard(QObject* parent) : QObject(parent)
{
    // With this object as the connection's context, Qt drops the connection on destruction, so the
    // lambda cannot touch a dead counter.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] { ++m_changeCount; });
}

std::optional<ClipboardSnapshot> QtCaptureClipboard::snapshot() const
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (!data || data->formats().isEmpty()) {
        return std::nullopt;
    }
    ClipboardSnapshot saved;
    for (const QString& format : data->formats()) {
        // The limit counts saved formats, so empty or oversized ones that are skipped below use up
        // no place.
        if (saved.size() == kMaxFormats) {
            break;
        }
        const QByteArray bytes = data->data(format);
        if (bytes.isEmpty() || bytes.size() > kMaxFormatBytes) {
            continue;
        }
        saved.append({format, bytes});
    }
    return saved;
}

std::optional<QString> QtCaptureClipboard::text() const
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (!data || !data->hasText()) {
        return std::nullopt;
    }
    return data->text();
}

void QtCaptureClipboard::restore(const ClipboardSnapshot& snapshot)
{
    if (snapshot.isEmpty()) {
        QGuiApplication::clipboard()->clear(QClipboard::Clipboard);
        return;
    }
    // The clipboard takes ownership in setMimeData, so this object must not be deleted here.
    auto* data = new QMimeData;
    for (const auto& [format, bytes] : snapshot) {
        data->setData(format, bytes);
    }
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
}
