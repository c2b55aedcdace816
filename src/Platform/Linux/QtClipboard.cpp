/*
 * Passes text to and from the application-wide QClipboard in its Clipboard mode, leaving the
 * primary selection alone, and keeps no copy of the text itself.
 */
#include "Platform/Linux/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

QtClipboard::QtClipboard(QObject* parent) : Clipboard(parent)
{
    connect(QGuiApplication::clipboard(), &QClipboard::changed, this, [this](QClipboard::Mode mode) {
        // The same signal reports changes of the primary selection, which say nothing about who
        // owns CLIPBOARD.
        if (mode == QClipboard::Clipboard) {
            emit ownedChanged();
        }
    });
}

QString QtClipboard::text() const
{
    return QGuiApplication::clipboard()->text(QClipboard::Clipboard);
}

void QtClipboard::setText(const QString& text)
{
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

void QtClipboard::setTransientText(const QString& text)
{
    auto data = std::make_unique<QMimeData>();
    data->setText(text);
    data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
    // setMimeData() takes ownership of the data, hence the release().
    QGuiApplication::clipboard()->setMimeData(data.release(), QClipboard::Clipboard);
}

bool QtClipboard::isOwned() const
{
    return QGuiApplication::clipboard()->ownsClipboard();
}

void QtClipboard::clear()
{
    QGuiApplication::clipboard()->clear(QClipboard::Clipboard);
}
