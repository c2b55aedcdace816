#include "Services/Paste/ClipboardPasteboardWriter.h"

#include "Platform/Clipboard.h"

#include <QTimer>

#include <cmath>

namespace {

// One wait for the clipboard to be ours: it ends, once, at the first notice that it is (or at once
// when it is already), or at its ceiling, and then goes.
class OwnershipWait : public QObject
{
public:
    OwnershipWait(Clipboard& clipboard, int ceilingMs, std::function<void()> then)
        : QObject(&clipboard), m_clipboard(clipboard), m_then(std::move(then))
    {
        connect(&clipboard, &Clipboard::ownedChanged, this, [this] {
            if (m_clipboard.isOwned()) {
                finish();
            }
        });
        QTimer::singleShot(ceilingMs, Qt::PreciseTimer, this, &OwnershipWait::finish);
        if (clipboard.isOwned()) {
            QMetaObject::invokeMethod(this, &OwnershipWait::finish, Qt::QueuedConnection);
        }
    }

private:
    void finish()
    {
        if (!m_then) {
            return;
        }
        const std::function<void()> then = std::exchange(m_then, {});
        deleteLater();
        then();
    }

    Clipboard& m_clipboard;
    std::function<void()> m_then;
};

} // namespace

ClipboardPasteboardWriter::ClipboardPasteboardWriter(Clipboard& clipboard) : m_clipboard(clipboard) {}

void ClipboardPasteboardWriter::setPlainText(const QString& text)
{
    m_clipboard.setText(text);
}

void ClipboardPasteboardWriter::whenOwned(double ceilingSeconds, std::function<void()> then)
{
    new OwnershipWait(m_clipboard, int(std::ceil(std::max(0.0, ceilingSeconds) * 1000.0)), std::move(then));
}
