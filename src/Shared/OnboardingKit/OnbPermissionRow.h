#pragma once

#include <QAbstractButton>
#include <QWidget>

#include <functional>

class DSLabel;
class DSTween;

// The capsule at the end of a permission row: "Разрешить" (white on dark) that asks for the
// permission, or a check mark and "Разрешено" (green on pale green), disabled. The change between
// the two blends over 0.25 s.
class OnbPermissionButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit OnbPermissionButton(QWidget* parent = nullptr);

    void setGranted(bool granted);
    bool isGranted() const { return m_granted; }
    QColor currentFill() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_granted = false;
    DSTween* m_grantedTween;
};

// One permission in the setup step: an icon tile, the title over a description that wraps as far
// as it needs, and the request button at the end, at least 8 points from the text.
class OnbPermissionRow : public QWidget
{
    Q_OBJECT

public:
    // `icon` names a symbol of the design system's icon set.
    OnbPermissionRow(const QString& icon, const QString& title, const QString& description, bool granted,
                     std::function<void()> action, QWidget* parent = nullptr);

    void setGranted(bool granted);
    bool isGranted() const;
    OnbPermissionButton* button() const { return m_button; }
    DSLabel* descriptionLabel() const { return m_description; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DSLabel* m_description;
    OnbPermissionButton* m_button;
};
