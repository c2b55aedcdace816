/*
 * Builds a pill per option and sets their states by asking the caller's predicate, which is first
 * called during construction. m_options and m_pills share their indexes and keep their length
 * afterwards.
 */
#include "Shared/OnboardingKit/OnbPillCloud.h"

#include "Shared/OnboardingKit/OnbFlowLayout.h"
#include "Shared/OnboardingKit/OnbPill.h"

OnbPillCloud::OnbPillCloud(const QStringList& options, std::function<bool(const QString&)> isSelected,
                           std::function<void(const QString&)> toggle, QWidget* parent)
    : QWidget(parent), m_options(options), m_isSelected(std::move(isSelected)), m_toggle(std::move(toggle))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* layout = new OnbFlowLayout(10, this);
    for (const QString& option : m_options) {
        auto* pill = new OnbPill(option, m_isSelected(option));
        connect(pill, &OnbPill::clicked, this, [this, option] {
            m_toggle(option);
            // Every pill is asked again, since toggling one option may change others in the
            // caller's data.
            refresh();
        });
        layout->addWidget(pill);
        m_pills.append(pill);
    }
}

void OnbPillCloud::refresh()
{
    for (int i = 0; i < m_pills.size(); ++i) {
        m_pills[i]->setSelected(m_isSelected(m_options[i]));
    }
}

OnbPill* OnbPillCloud::pill(const QString& option) const
{
    // An unknown option gives null; of duplicates, the first one's pill is returned.
    const qsizetype index = m_options.indexOf(option);
    return index < 0 ? nullptr : m_pills[index];
}
