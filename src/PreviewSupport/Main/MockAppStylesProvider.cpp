#include "PreviewSupport/Main/MockAppStylesProvider.h"

#include "Core/Base/PauseFor.h"

#include <QUuid>

#include <algorithm>

MockAppStylesProvider::MockAppStylesProvider(std::chrono::milliseconds pause) : m_pause(pause)
{
    m_groups = {
        AppStyleGroup{QStringLiteral("m-code"),
                      QStringLiteral("Код"),
                      {AppRef{QStringLiteral("code"), QStringLiteral("Visual Studio Code")},
                       AppRef{QStringLiteral("org.gnome.Terminal"), QStringLiteral("Терминал")}},
                      true,
                      QStringLiteral("Коротко и технично, без вводных слов."),
                      false},
        AppStyleGroup{QStringLiteral("m-chat"),
                      QStringLiteral("Мессенджеры"),
                      {AppRef{QStringLiteral("telegram"), QStringLiteral("Telegram")},
                       AppRef{QStringLiteral("slack"), QStringLiteral("Slack")},
                       AppRef{QStringLiteral("discord"), QStringLiteral("Discord")},
                       AppRef{QStringLiteral("signal"), QStringLiteral("Signal")},
                       AppRef{QStringLiteral("element"), QStringLiteral("Element")}},
                      true,
                      QStringLiteral("Дружелюбно, без точки в конце."),
                      false},
        AppStyleGroup{QStringLiteral("m-mail"), QStringLiteral("Почта"), {}, false, QString(), false},
        AppStyleGroup{QStringLiteral("m-rest"),
                      QStringLiteral("Остальные"),
                      {},
                      true,
                      QStringLiteral("Грамотно и аккуратно."),
                      true},
    };
}

QCoro::Task<Result<QList<AppStyleGroup>, RestError>> MockAppStylesProvider::list()
{
    co_await pauseFor(m_pause);
    QList<AppStyleGroup> groups = m_groups;
    co_return groups;
}

QCoro::Task<Result<AppStyleGroup, RestError>> MockAppStylesProvider::create(QString name)
{
    co_await pauseFor(m_pause);
    AppStyleGroup group{QUuid::createUuid().toString(QUuid::WithoutBraces), name, {}, true, QString(), false};
    const auto rest =
        std::find_if(m_groups.begin(), m_groups.end(), [](const AppStyleGroup& g) { return g.isRest; });
    m_groups.insert(rest - m_groups.begin(), group);
    co_return group;
}

QCoro::Task<Result<AppStyleGroup, RestError>> MockAppStylesProvider::update(AppStyleGroup group)
{
    co_await pauseFor(m_pause);
    for (AppStyleGroup& stored : m_groups) {
        if (stored.id == group.id) {
            stored = group;
        }
    }
    co_return group;
}

QCoro::Task<Result<void, RestError>> MockAppStylesProvider::remove(QString id)
{
    co_await pauseFor(m_pause);
    m_groups.removeIf([&](const AppStyleGroup& group) { return group.id == id; });
    co_return Result<void, RestError>();
}
