/*
 * Presents two clipboards to the selection capture as one. Reads prefer the compositor's clipboard
 * and fall back to the wrapped X one, while a restore writes to both. The change count covers both
 * sides, so a copy is noticed wherever it lands.
 */
#include "Services/TextTransform/CompositorCaptureClipboard.h"

#include "Platform/CompositorClipboard.h"

namespace {

// The plain text types native and X applications offer, the UTF-8 one first.
const QStringList& plainTextTypes()
{
    static const QStringList types{QStringLiteral("text/plain;charset=utf-8"), QStringLiteral("UTF8_STRING"),
                                   QStringLiteral("text/plain")};
    return types;
}

} // namespace

CompositorCaptureClipboard::CompositorCaptureClipboard(std::unique_ptr<CaptureClipboard> x,
                                                       CompositorClipboard& wayland)
    : m_x(std::move(x)), m_wayland(wayland)
{}

CompositorCaptureClipboard::~CompositorCaptureClipboard() = default;

qint64 CompositorCaptureClipboard::changeCount() const
{
    // Only a difference between two readings means anything: counts of 4 and 7 give 11, and one
    // change on either side gives 12.
    return m_x->changeCount() + m_wayland.changeCount();
}

std::optional<ClipboardSnapshot> CompositorCaptureClipboard::snapshot() const
{
    const QStringList formats = m_wayland.isConnected() ? m_wayland.formats() : QStringList();
    if (formats.isEmpty()) {
        return m_x->snapshot();
    }
    const QDeadlineTimer deadline(kSnapshotCeilingMs);
    ClipboardSnapshot saved;
    for (const QString& format : formats) {
        // One deadline covers the whole loop, so formats read before it expires are kept and the
        // rest are left out.
        if (saved.size() == kMaxFormats || deadline.hasExpired()) {
            break;
        }
        const std::optional<QByteArray> bytes = m_wayland.read(format, deadline);
        if (!bytes || bytes->isEmpty() || bytes->size() > kMaxFormatBytes) {
            continue;
        }
        saved.append({format, *bytes});
    }
    return saved;
}

std::optional<QString> CompositorCaptureClipboard::text() const
{
    const QStringList formats = m_wayland.isConnected() ? m_wayland.formats() : QStringList();
    for (const QString& type : plainTextTypes()) {
        if (!formats.contains(type)) {
            continue;
        }
        // A read that fails moves on to the next type, whereas a successful read of no bytes is
        // returned as empty text.
        if (const std::optional<QByteArray> bytes =
                m_wayland.read(type, QDeadlineTimer(CompositorCaptureClipboard::kSnapshotCeilingMs))) {
            return QString::fromUtf8(*bytes);
        }
    }
    return m_x->text();
}

void CompositorCaptureClipboard::restore(const ClipboardSnapshot& snapshot)
{
    m_x->restore(snapshot);
    if (snapshot.isEmpty()) {
        m_wayland.clear();
        return;
    }
    QList<SelectionFormat> formats;
    for (const auto& [type, bytes] : snapshot) {
        formats.append({type, bytes});
    }
    m_wayland.set(formats);
}
