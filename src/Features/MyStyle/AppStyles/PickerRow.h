#pragma once

#include "Services/AppStyles/AppRef.h"

#include <QAbstractButton>

#include <optional>

class AppIconResolver;
class DSHoverTracker;

// One line of the application picker: an application with its icon and, when it is in another
// group, "из «<group>»"; or, without an application, "Другое приложение…".
class PickerRow : public QAbstractButton
{
    Q_OBJECT

public:
    PickerRow(const std::optional<AppRef>& app, const std::optional<QString>& note, AppIconResolver* icons,
              QWidget* parent = nullptr);

    std::optional<AppRef> app() const { return m_app; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<AppRef> m_app;
    DSHoverTracker* m_hover;
};
