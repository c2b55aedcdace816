#pragma once

#include <QJsonObject>
#include <QList>
#include <QNetworkAccessManager>

// The integrations server of the previews, in memory: a sample catalogue and the user's state of
// it, answered without any socket. Switching and saving settings change that state for as long as
// the preview lives; with failing set, every request is refused with 503.
class IntegrationsPreviewNetwork : public QNetworkAccessManager
{
    Q_OBJECT

public:
    explicit IntegrationsPreviewNetwork(QObject* parent = nullptr);

    void setFailing(bool failing) { m_failing = failing; }

protected:
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request,
                                 QIODevice* outgoingData) override;

private:
    std::pair<int, QJsonObject> answer(const QByteArray& verb, const QString& path, const QByteArray& body);
    std::pair<int, QJsonObject> change(const QString& name, const QString& action, const QByteArray& body);

    QList<QJsonObject> m_catalog;
    QList<QJsonObject> m_user;
    bool m_failing = false;
};
