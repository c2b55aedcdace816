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

// Heard as its value from the start: a screen reader is not told every step of the count.
void DSCountUp::render()
{
    setSpokenText(m_format(m_value));
    setText(m_format(m_value * m_progress));
}
