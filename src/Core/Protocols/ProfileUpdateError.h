#pragma once

#include <QCoreApplication>
#include <QString>

// Why a name change failed, with the sentence the account sheet shows.
class ProfileUpdateError
{
public:
    enum class Kind
    {
        Http,             // the server answered outside 2xx (status 0: no HTTP answer)
        EmptyName,        // nothing left after trimming
        NotAuthenticated, // no valid token, or no server address
        Transport,        // the request did not get an answer; detail holds the reason
    };

    static ProfileUpdateError http(int status) { return {Kind::Http, status, {}}; }
    static ProfileUpdateError emptyName() { return {Kind::EmptyName, 0, {}}; }
    static ProfileUpdateError notAuthenticated() { return {Kind::NotAuthenticated, 0, {}}; }
    static ProfileUpdateError transport(const QString& detail) { return {Kind::Transport, 0, detail}; }

    Kind kind() const { return m_kind; }
    int status() const { return m_status; }

    QString description() const
    {
        switch (m_kind) {
        case Kind::Http:
            return QCoreApplication::translate("ProfileUpdateError", "Не удалось сохранить (HTTP %1)")
                .arg(m_status);
        case Kind::EmptyName:
            return QCoreApplication::translate("ProfileUpdateError", "Имя не может быть пустым");
        case Kind::NotAuthenticated:
            return QCoreApplication::translate("ProfileUpdateError", "Нет входа в аккаунт");
        case Kind::Transport:
            return m_detail;
        }
        return m_detail;
    }

private:
    ProfileUpdateError(Kind kind, int status, QString detail)
        : m_kind(kind), m_status(status), m_detail(std::move(detail))
    {}

    Kind m_kind;
    int m_status;
    QString m_detail;
};
