/*
 * Decides from a token's payload whether it belongs to a staff account: the names under
 * realm_access.roles are collected and compared with a fixed set. A token whose payload or roles
 * cannot be read counts as not staff.
 */
#include "Services/Auth/StaffAccount.h"

#include "Services/Auth/JwtPayload.h"

#include <QCoreApplication>
#include <QJsonArray>

namespace {

std::optional<QStringList> realmRoles(const QJsonObject& payload)
{
    const QJsonValue realmAccess = payload.value(QStringLiteral("realm_access"));
    if (!realmAccess.isObject()) {
        return std::nullopt;
    }
    const QJsonValue roles = realmAccess.toObject().value(QStringLiteral("roles"));
    if (!roles.isArray()) {
        return std::nullopt;
    }
    QStringList names;
    for (const QJsonValue& role : roles.toArray()) {
        // One entry that is not a string makes the whole list unreadable; an empty array is
        // readable and gives an empty list.
        if (!role.isString()) {
            return std::nullopt;
        }
        names.append(role.toString());
    }
    return names;
}

} // namespace

const QSet<QString>& StaffAccount::staffRoles()
{
    static const QSet<QString> roles{QStringLiteral("superadmin"), QStringLiteral("support"),
                                     QStringLiteral("support_agent"), QStringLiteral("analyst")};
    return roles;
}

bool StaffAccount::isStaffToken(const QString& accessToken)
{
    const auto payload = JwtPayload::decodeJWTPayload(accessToken);
    if (!payload) {
        return false;
    }
    const auto roles = realmRoles(*payload);
    // "admin" is looked for before the staff roles, so ["support", "admin"] gives false in either
    // order, while ["support"] alone gives true.
    if (!roles || roles->contains(QStringLiteral("admin"))) {
        return false;
    }
    for (const QString& role : *roles) {
        if (staffRoles().contains(role)) {
            return true;
        }
    }
    return false;
}

QString StaffAccount::message()
{
    return QCoreApplication::translate(
        "StaffAccount", "Это аккаунт сотрудника Kestro — в приложение с ним не войти. Войдите под обычным "
                        "аккаунтом, а раздел сотрудника откройте на сайте.");
}
