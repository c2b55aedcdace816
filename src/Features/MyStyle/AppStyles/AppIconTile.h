#pragma once

#include "Services/AppStyles/AppRef.h"

#include <QColor>
#include <QWidget>

class AppIconResolver;

// An application as a square picture: its own icon when the desktop has one, else an initials
// tile in a colour fixed by the application's identifier. The icon is not rounded; the radius is
// the initials tile's.
class AppIconTile : public QWidget
{
    Q_OBJECT

public:
    AppIconTile(const AppRef& app, double size, double radius, AppIconResolver* icons,
                QWidget* parent = nullptr);

    AppRef app() const { return m_app; }
    bool showsIcon() const { return !m_icon.isNull(); }

    // The first two letters or digits of the name (whole characters, combining marks kept), as
    // written; empty when the name has none.
    static QString initials(const QString& name);
    // One of the ten tile colours, chosen by a hash of the key's code points.
    static QColor color(const QString& key);
    static int colorIndex(const QString& key);

    // Paints the tile into `rect`: the icon, or the initials.
    static void paint(QPainter& painter, const QRectF& rect, const AppRef& app, double radius,
                      AppIconResolver* icons);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppRef m_app;
    double m_radius;
    QPixmap m_icon;
};
