#include "DSAccessibility.h"

#include "DSSwitch.h"

#include <QAbstractButton>

#include <QAccessibleWidget>

namespace {

// A switch: a check box whose value is the "on"/"off" word and whose action toggles it.
class DSSwitchAccessible : public QAccessibleWidget
{
public:
    explicit DSSwitchAccessible(QAbstractButton* widget) : QAccessibleWidget(widget, QAccessible::CheckBox) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value) {
            return control()->isChecked() ? DSSwitch::onValue() : DSSwitch::offValue();
        }
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = control()->isChecked();
        return s;
    }

    QStringList actionNames() const override { return {toggleAction(), pressAction()}; }

    void doAction(const QString& name) override
    {
        if (name == toggleAction() || name == pressAction()) {
            control()->click();
        }
    }

private:
    QAbstractButton* control() const { return static_cast<QAbstractButton*>(widget()); }
};

// Painted marks (badges, tags, the eyebrow, labels): static text named by what they show. The
// name is read from the widget at every question, never fixed when the interface is made: Qt
// keeps one interface per widget for its whole life, and a mark changes its text (and with it its
// accessible name) long after a screen reader first asked for it.
QAccessibleInterface* staticText(QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    return widget ? new QAccessibleWidget(widget, QAccessible::StaticText) : nullptr;
}

QAccessibleInterface* factory(const QString& className, QObject* object)
{
    // Switches of the design system and of the D2 kit alike.
    if (className == QLatin1String("DSSwitch") || className == QLatin1String("D2Toggle")) {
        return new DSSwitchAccessible(static_cast<QAbstractButton*>(object));
    }
    static const QStringList marks = {
        QStringLiteral("DSLabel"),         QStringLiteral("DSCountUp"),     QStringLiteral("DSBadge"),
        QStringLiteral("DSTag"),           QStringLiteral("DSStatusDot"),   QStringLiteral("DSMockBadge"),
        QStringLiteral("DSEyebrow"),       QStringLiteral("D2Pill"),        QStringLiteral("D2Tag"),
        QStringLiteral("D2Tile"),          QStringLiteral("D2StatusLabel"), QStringLiteral("D2Sub"),
        QStringLiteral("HighlightedText"), QStringLiteral("AuthLegalLine")};
    if (marks.contains(className)) {
        return staticText(object);
    }
    return nullptr;
}

} // namespace

void DSAccessibility::install()
{
    static const bool installed = [] {
        QAccessible::installFactory(&factory);
        return true;
    }();
    Q_UNUSED(installed);
}

void DSAccessibility::rename(QWidget& widget, const QString& name)
{
    if (widget.accessibleName() == name) {
        return;
    }
    widget.setAccessibleName(name);
    QAccessibleEvent event(&widget, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}
