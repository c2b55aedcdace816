#pragma once

#include "Services/AppStyles/AppStyleGroup.h"

#include <QWidget>

class AppIconResolver;

// A group's applications as overlapping tiles: the first four, then "+N" for the rest; "∗" for the
// catch-all group and "·" for a group without applications.
class AppIconStack : public QWidget
{
    Q_OBJECT

public:
    static constexpr double kTile = 22;
    static constexpr double kRadius = 7;
    static constexpr double kOverlap = 6;
    static constexpr int kShown = 4;

    AppIconStack(const AppStyleGroup& group, AppIconResolver* icons, QWidget* parent = nullptr);

    // What each tile shows, left to right: an application's identifier, or the text of a
    // placeholder tile ("∗", "·", "+3").
    QStringList tiles() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppStyleGroup m_group;
    AppIconResolver* m_icons;
};
