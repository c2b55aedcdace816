/*
 * Joins the fields as name=value pairs separated by '&', in list order; no fields give an empty
 * body.
 */
#include "Services/Auth/FormBody.h"

QByteArray FormBody::encode(const Fields& fields)
{
    QByteArray body;
    for (const auto& [name, value] : fields) {
        if (!body.isEmpty()) {
            body += '&';
        }
        body += name.toUtf8() + '=' + value.toUtf8().toPercentEncoding();
    }
    return body;
}
