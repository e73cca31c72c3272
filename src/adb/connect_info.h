#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QtQmlIntegration>

// One device as adb lists it. Set once when made, never changed.
struct ConnectInfo {
    Q_GADGET
    QML_VALUE_TYPE(connectInfo)
    Q_PROPERTY(QString serial MEMBER serial CONSTANT)
    Q_PROPERTY(bool connectable MEMBER connectable CONSTANT)
    Q_PROPERTY(QString model MEMBER model CONSTANT)
    Q_PROPERTY(bool supportsWiFi MEMBER supportsWiFi CONSTANT)

public:
    QString serial;
    // adb can run commands on it (state "device").
    bool connectable = false;
    QString model;
    // Not already connected by address and port, so it can be switched to Wi-Fi.
    bool supportsWiFi = false;

    Q_INVOKABLE QString toString() const;
    bool operator==(const ConnectInfo &other) const = default;
};

Q_DECLARE_METATYPE(ConnectInfo)

// "[<device>, <device>]", as the log shows a listing.
QString toString(const QList<ConnectInfo> &devices);
