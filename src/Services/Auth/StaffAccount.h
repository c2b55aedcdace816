#pragma once

#include <QSet>
#include <QString>

// Staff accounts may not use the application: an access token whose realm roles include one of
// staffRoles() is refused, unless the roles also include "admin". Only realm roles count, and
// names compare exactly. The check runs on an unverified token and only spares staff a session
// the server would not serve them; the server enforces its own rules.
class StaffAccount
{
public:
    static const QSet<QString>& staffRoles();
    static bool isStaffToken(const QString& accessToken);
    // The sentence shown when a staff account signs in.
    static QString message();
};
