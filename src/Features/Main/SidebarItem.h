#pragma once

#include "Shared/Styles/DSShadowCaster.h"

#include <QAbstractButton>

class DSHoverTracker;
class DSTween;

// One entry of the main window's sidebar: a symbol, the title while the sidebar is expanded and
// a count badge ("99+" from 100). The active entry sits on the selected surface; an entry that
// asks for it lights up under the pointer. The whole 36 pt row is clickable.
class SidebarItem : public QAbstractButton, public DSShadowCaster
{
    Q_OBJECT

public:
    static constexpr int kHeight = 36;

    SidebarItem(const QString& icon, const QString& label, bool isActive, bool expanded, qint64 badge,
                bool hoverHighlight, QWidget* parent = nullptr);

    QString icon() const { return m_icon; }
    QString label() const { return m_label; }
    bool isActive() const { return m_active; }
    bool isExpanded() const { return m_expanded; }
    qint64 badge() const { return m_badge; }
    bool hoverHighlight() const { return m_hoverHighlight; }
    bool isHovered() const;

    void setIcon(const QString& icon);
    void setLabel(const QString& label);
    void setActive(bool active);
    void setExpanded(bool expanded);
    void setBadge(qint64 badge);

    // "" at 0 or below, the count up to 99, "99+" from 100 on.
    static QString badgeText(qint64 badge);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    QList<Shape> castShadows() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    QRectF badgeRect(const QPointF& anchor, bool trailing) const;
    void paintBadge(QPainter& painter, const QRectF& rect) const;

    QString m_icon;
    QString m_label;
    bool m_active;
    bool m_expanded;
    qint64 m_badge;
    bool m_hoverHighlight;
    DSHoverTracker* m_hover;
    DSTween* m_activeTween;
};
