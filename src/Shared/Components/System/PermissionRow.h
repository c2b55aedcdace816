#pragma once

#include "Shared/Styles/DSShadowCaster.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

// One permission as a card: a badge, the title and what the permission is for, and at the end
// either "Разрешено" or what the user can do about it: a "Разрешить" button when the application
// can fix it, or a short note when only the session can.
class PermissionRow : public QWidget, public DSShadowCaster
{
    Q_OBJECT

public:
    // `icon` names a symbol of the design system's icon set.
    PermissionRow(const QString& icon, const QString& title, const QString& description,
                  QWidget* parent = nullptr);

    // Without a fix action the row shows note instead of a button while not granted.
    void setFixAction(std::function<void()> onFix);
    void setNote(const QString& note);
    void setDescription(const QString& description);
    void setGranted(bool granted);

    bool isGranted() const { return m_granted; }
    bool offersFix() const;
    QString trailingText() const;
    QString description() const;
    QPushButton* fixButton() const { return m_button; }
    QLabel* badge() const { return m_badge; }

    QList<Shape> castShadows() const override;

private:
    void updateState();

    QString m_icon;
    QLabel* m_badge;
    QLabel* m_checkLabel;
    QLabel* m_grantedLabel;
    QLabel* m_noteLabel;
    QLabel* m_descriptionLabel;
    QPushButton* m_button;
    std::function<void()> m_onFix;
    bool m_granted = false;
};
