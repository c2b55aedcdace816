#pragma once

#include <QWidget>

// The account's avatar: the initials, white, on a 52 pt rounded square that shades from lilac to
// the brand colour, with a soft brand shadow below.
class AccountAvatar : public QWidget
{
    Q_OBJECT

public:
    explicit AccountAvatar(QWidget* parent = nullptr);

    static constexpr int kSide = 52;
    static constexpr int kShadowRoom = 14;

    QString initials() const { return m_initials; }
    void setInitials(const QString& initials);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_initials;
};
