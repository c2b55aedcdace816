#include "Features/Integrations/IntegrationIcon.h"

#include "Shared/Extensions/Color.h"
#include "Shared/Extensions/KSColors.h"
#include "Shared/Styles/DSIcon.h"

#include <QPainter>
#include <QSvgRenderer>

static void initIntegrationsResources()
{
    Q_INIT_RESOURCE(integrations);
}

namespace {

void ensureResources()
{
    static const bool done = [] {
        initIntegrationsResources();
        return true;
    }();
    Q_UNUSED(done);
}

} // namespace

IntegrationIcon::IntegrationIcon(const QString& name, QWidget* parent)
    : QWidget(parent), m_image(imageFor(name))
{
    setFixedSize(kSize, kSize);
}

QString IntegrationIcon::imageFor(const QString& name)
{
    const QString lowered = name.toLower();
    const QList<std::pair<const char*, const char*>> rules{
        {"note", "notes"}, {"calendar", "calendar"}, {"remind", "reminder"}, {"safari", "safari"}};
    for (const auto& [fragment, image] : rules) {
        if (lowered.contains(QLatin1String(fragment))) {
            return QLatin1String(image);
        }
    }
    return {};
}

void IntegrationIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    if (m_image.isEmpty()) {
        painter.fillRect(bounds, Color::hex(0xF5F5F7));
        DSIcon::paint(painter, bounds, QStringLiteral("app.badge"), 18, KSColors::ksInk3(), QFont::DemiBold);
        return;
    }
    ensureResources();
    QSvgRenderer renderer(QStringLiteral(":/kestro/integrations/%1.svg").arg(m_image));
    renderer.setAspectRatioMode(Qt::KeepAspectRatioByExpanding);
    renderer.render(&painter, bounds);
}
