#pragma once

#include "adb/connect_info.h"
#include "app/service_registry.h"

#include <QUrl>
#include <QVariantMap>
#include <QtQmlIntegration>

#include <optional>

// Connects adb to a device over the network by address and port.
class WifiConnectController : public Controller {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by the Wi-Fi connect route")
public:
    explicit WifiConnectController(const QVariantMap &arguments, QObject *parent = nullptr)
        : Controller(parent), _arguments(arguments)
    {
    }

private:
    QVariantMap _arguments;
};
