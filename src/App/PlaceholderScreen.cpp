#include "App/PlaceholderScreen.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel* plainLabel(const QString& text, int pointSize, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setPointSize(pointSize);
    label->setFont(font);
    return label;
}

} // namespace

PlaceholderScreen::PlaceholderScreen(const QString& title, const QString& detail, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(plainLabel(title, 20, this));
    layout->addWidget(plainLabel(detail, 12, this));
    layout->addStretch();
}

void PlaceholderScreen::setAction(const QString& title, std::function<void()> action)
{
    auto* button = new QPushButton(title, this);
    button->setDefault(true);
    connect(button, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    layout->insertWidget(layout->count() - 1, button, 0, Qt::AlignHCenter);
    button->setFocus();
}
