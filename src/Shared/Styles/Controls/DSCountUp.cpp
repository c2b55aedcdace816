#include "DSCountUp.h"

#include "Shared/Styles/DSReveal.h"

DSCountUp::DSCountUp(double value, Format format, double delay, QWidget* parent)
    : DSLabel(QString(), parent), m_value(value), m_format(std::move(format)), m_reveal(nullptr)
{
    m_reveal = DSReveal::apply(
        this,
        [this](double progress) {
            m_progress = progress;
            render();
        },
        delay);
}

void DSCountUp::setValue(double value)
{
    m_value = value;
    render();
}

double DSCountUp::progress() const
{
    return m_progress;
}

void DSCountUp::render()
{
    setText(m_format(m_value * m_progress));
}
