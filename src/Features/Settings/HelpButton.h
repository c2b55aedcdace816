#pragma once

#include <QAbstractButton>

// A small circled question mark that opens the voice agent's help page at a section. The press
// is the owner's to handle (it knows the page's address).
class HelpButton : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int kSize = 20;

    explicit HelpButton(QString section, QWidget* parent = nullptr);

    const QString& section() const { return m_section; }
    QSize sizeHint() const override { return {kSize, kSize}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_section;
};
