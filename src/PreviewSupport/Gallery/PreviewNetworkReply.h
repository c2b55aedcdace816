#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>

// A finished HTTP answer made in memory: the status and the JSON body the preview's stand-in
// server chose. It completes on the next turn of the event loop, as a real reply would.
class PreviewNetworkReply : public QNetworkReply
{
    Q_OBJECT

public:
    PreviewNetworkReply(const QNetworkRequest& request, QNetworkAccessManager::Operation operation,
                        int status, const QByteArray& body, QObject* parent = nullptr);

    void abort() override {}
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;

private:
    QByteArray m_body;
    qint64 m_offset = 0;
};
