#pragma once

#include <QWidget>

#include <optional>

// The D2 screen header: the pill, the title and an optional subtitle (wrapping at 560 pt) on
// the left, and the trailing content bottom-aligned at the right.
class ScreenHero : public QWidget
{
    Q_OBJECT

public:
    ScreenHero(const QString& pillIcon, const QString& pillText, const QString& title,
               const std::optional<QString>& subtitle = std::nullopt,
               const std::optional<QString>& subtitleHighlight = std::nullopt, QWidget* trailing = nullptr,
               QWidget* parent = nullptr);
};
