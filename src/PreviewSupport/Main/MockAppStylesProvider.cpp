/*
 * Imitates the style group service on a shared in-memory list that starts with the sample groups.
 * The four calls follow one pattern: take a shared_ptr to the list, wait out the pause, then read
 * or change the list with no further suspension. The catch-all group steers create(), which
 * inserts above it, and remove(), which spares it.
 */
#include "PreviewSupport/Main/MockAppStylesProvider.h"

#include "Core/Base/PauseFor.h"
#include "PreviewSupport/Main/MockRecordID.h"

#include <algorithm>

MockAppStylesProvider::MockAppStylesProvider(std::chrono::milliseconds pause)
    : m_pause(pause), m_groups(std::make_shared<QList<AppStyleGroup>>(sampleGroups()))
{}

// Applications are named by the identifiers ApplicationIdentity gives them.
QList<AppStyleGroup> MockAppStylesProvider::sampleGroups()
{
    // The last field marks the catch-all. It is true for "rest" alone, which has no applications
    // and stands at the end.
    return {
        AppStyleGroup{
            QStringLiteral("code"),
            QStringLiteral("Код"),
            {AppRef{QStringLiteral("com.microsoft.VSCode"), QStringLiteral("VS Code")},
             AppRef{QStringLiteral("org.gnome.Builder"), QStringLiteral("Builder")},
             AppRef{QStringLiteral("com.apple.Terminal"), QStringLiteral("Terminal")},
             AppRef{QStringLiteral("com.todesktop.230313mzl4w4u92"), QStringLiteral("Cursor")}},
            true,
            QStringLiteral("Пиши коротко и технично. Имена функций и термины оставляй на английском, без "
                           "заглавной буквы в начале и без точки в конце."),
            false},
        AppStyleGroup{
            QStringLiteral("chat"),
            QStringLiteral("Мессенджеры"),
            {AppRef{QStringLiteral("org.telegram.desktop"), QStringLiteral("Telegram")},
             AppRef{QStringLiteral("com.tinyspeck.slackmacgap"), QStringLiteral("Slack")},
             AppRef{QStringLiteral("net.whatsapp.WhatsApp"), QStringLiteral("WhatsApp")}},
            true,
            QStringLiteral("Живой разговорный тон. Короткие сообщения, без канцелярита, без приветствий и "
                           "подписей."),
            false},
        AppStyleGroup{
            QStringLiteral("mail"),
            QStringLiteral("Почта"),
            {AppRef{QStringLiteral("org.mozilla.Thunderbird"), QStringLiteral("Почта")}},
            true,
            QStringLiteral("Деловой стиль: обращение по имени, суть в первом абзаце, вежливая подпись."),
            false},
        AppStyleGroup{QStringLiteral("rest"),
                      QStringLiteral("Все остальные"),
                      {},
                      true,
                      QStringLiteral("Грамотный текст без смены тона: расставь знаки препинания, убери "
                                     "слова-паразиты."),
                      true},
    };
}

QCoro::Task<Result<QList<AppStyleGroup>, RestError>> MockAppStylesProvider::list()
{
    // This local shared_ptr lives in the coroutine frame and keeps the list alive if the provider
    // is destroyed during the wait. After the co_await, use it and not m_groups.
    const auto stored = m_groups;
    co_await pauseFor(m_pause);
    // Copied after the pause, so changes that finished meanwhile are included and later ones do
    // not reach the caller.
    QList<AppStyleGroup> groups = *stored;
    co_return groups;
}

QCoro::Task<Result<AppStyleGroup, RestError>> MockAppStylesProvider::create(QString name)
{
    const auto groups = m_groups;
    co_await pauseFor(m_pause);
    AppStyleGroup group{mockRecordID(), name, {}, true, QString(), false};
    // With the samples the catch-all is at index 3, so the new group takes index 3 and "rest"
    // moves to 4. Without one, the search ends at cend() and the insert becomes an append.
    const auto rest =
        std::find_if(groups->cbegin(), groups->cend(), [](const AppStyleGroup& g) { return g.isRest; });
    groups->insert(rest - groups->cbegin(), group);
    co_return group;
}

QCoro::Task<Result<AppStyleGroup, RestError>> MockAppStylesProvider::update(AppStyleGroup group)
{
    const auto groups = m_groups;
    co_await pauseFor(m_pause);
    const auto stored = std::find_if(groups->begin(), groups->end(),
                                     [&](const AppStyleGroup& g) { return g.id == group.id; });
    // The whole group is overwritten, isRest included, so an update can also change which group
    // counts as the catch-all.
    if (stored != groups->end()) {
        *stored = group;
    }
    co_return group;
}

QCoro::Task<Result<void, RestError>> MockAppStylesProvider::remove(QString id)
{
    const auto groups = m_groups;
    co_await pauseFor(m_pause);
    // Removes all groups with this id, not just the first. Asking for "rest" leaves the list as it
    // is and still reports success.
    groups->removeIf([&](const AppStyleGroup& group) { return group.id == id && !group.isRest; });
    co_return Result<void, RestError>();
}
