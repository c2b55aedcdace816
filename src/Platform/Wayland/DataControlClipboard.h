#pragma once

#include "Platform/Clipboard.h"
#include "Platform/CompositorClipboard.h"

#include <memory>

// The clipboard of a native Wayland session whose compositor offers the data-control protocol: a
// text goes on the X clipboard (XWayland windows) and then on the compositor's own clipboard, so
// that a native window in front pastes it even while no XWayland window has the focus. Reading
// takes the compositor's clipboard where it holds text, the X clipboard otherwise. The text is
// offered as UTF-8 under the names native and X applications ask for; transient text also carries
// the "x-kde-passwordManagerHint" entry clipboard managers take as "do not record".
class DataControlClipboard : public Clipboard
{
    Q_OBJECT

public:
    // The MIME types a text is offered under, the first the one it is read back in.
    static const QStringList& textTypes();

    // The compositor's clipboard (DataControlSelection) outlives this one.
    DataControlClipboard(std::unique_ptr<Clipboard> x, CompositorClipboard& wayland,
                         QObject* parent = nullptr);

    // The formats a text is offered in.
    static QList<SelectionFormat> textFormats(const QString& text);

    QString text() const override;
    void setText(const QString& text) override;
    void setTransientText(const QString& text) override;
    void clear() override;
    // The X clipboard's owner: the compositor's clipboard takes the text as it is set.
    bool isOwned() const override;

private:
    std::unique_ptr<Clipboard> m_x;
    CompositorClipboard& m_wayland;
};
