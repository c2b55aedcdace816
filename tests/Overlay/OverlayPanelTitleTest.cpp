#include "Shared/Panels/OverlayPanel.h"

#include <QCoreApplication>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

// The English table's answer for the panel's title.
class EnglishTitle : public QTranslator
{
public:
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (QByteArray(context) == "OverlayPanel" &&
            QString::fromUtf8(source) == QStringLiteral("Панель Kestro")) {
            return QStringLiteral("Kestro panel");
        }
        return {};
    }
    bool isEmpty() const override { return false; }
};

} // namespace

// The overlays are made before the interface language is chosen: their window title follows it.
TEST(OverlayPanelTitleTest, APanelMadeBeforeTheLanguageIsChosenTakesItsTitle)
{
    OverlayPanel panel;
    EXPECT_EQ(panel.windowTitle(), QStringLiteral("Панель Kestro"));
    EnglishTitle english;
    QCoreApplication::installTranslator(&english);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    EXPECT_EQ(panel.windowTitle(), QStringLiteral("Kestro panel"));
    QCoreApplication::removeTranslator(&english);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    EXPECT_EQ(panel.windowTitle(), QStringLiteral("Панель Kestro"));
}
