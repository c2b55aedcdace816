#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// An address the account service may send to: absolute http(s) with a host.
std::optional<QUrl> accountWebURL(const QString& text);
