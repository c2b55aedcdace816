#pragma once

#include "DSLabel.h"

#include <functional>

class DSReveal;

// A figure that counts up from zero to its value once, after a delay, on the count-up curve
// (shown at once with reduced motion). Its text is format(value * progress), shown verbatim.
class DSCountUp : public DSLabel
{
    Q_OBJECT

public:
    using Format = std::function<QString(double)>;

    DSCountUp(double value, Format format, double delay = 0.3, QWidget* parent = nullptr);

    // A later value is shown at once, without counting again.
    void setValue(double value);
    double value() const { return m_value; }
    double progress() const;

private:
    void render();

    double m_value;
    double m_progress = 0;
    Format m_format;
    DSReveal* m_reveal;
};
