#include "Platform/Wayland/DataControlClipboard.h"

const QStringList& DataControlClipboard::textTypes()
{
    static const QStringList types{QStringLiteral("text/plain;charset=utf-8"), QStringLiteral("UTF8_STRING"),
                                   QStringLiteral("text/plain"), QStringLiteral("TEXT"),
                                   QStringLiteral("STRING")};
    return types;
}

DataControlClipboard::DataControlClipboard(std::unique_ptr<Clipboard> x, CompositorClipboard& wayland,
                                           QObject* parent)
    : Clipboard(parent), m_x(std::move(x)), m_wayland(wayland)
{
    connect(m_x.get(), &Clipboard::ownedChanged, this, &Clipboard::ownedChanged);
}

bool DataControlClipboard::isOwned() const
{
    return m_x->isOwned();
}

QString DataControlClipboard::text() const
{
    if (m_wayland.isConnected() && m_wayland.formats().contains(textTypes().first())) {
        if (const std::optional<QByteArray> bytes =
                m_wayland.read(textTypes().first(), QDeadlineTimer(QDeadlineTimer::Forever))) {
            return QString::fromUtf8(*bytes);
        }
    }
    return m_x->text();
}

void DataControlClipboard::setText(const QString& text)
{
    m_x->setText(text);
    m_wayland.set(textFormats(text));
}

void DataControlClipboard::setTransientText(const QString& text)
{
    m_x->setTransientText(text);
    QList<SelectionFormat> formats = textFormats(text);
    formats.append({QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret")});
    m_wayland.set(formats);
}

void DataControlClipboard::clear()
{
    m_x->clear();
    m_wayland.clear();
}

QList<SelectionFormat> DataControlClipboard::textFormats(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    QList<SelectionFormat> formats;
    for (const QString& type : textTypes()) {
        formats.append({type, utf8});
    }
    return formats;
}
