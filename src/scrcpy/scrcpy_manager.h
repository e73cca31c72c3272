#pragma once

#include "utils/platform.h"

#include <QObject>
#include <QString>

// The one place that starts scrcpy.
class ScrcpyManager : public QObject {
    Q_OBJECT
public:
    explicit ScrcpyManager(Platform platform = hostPlatform(), QObject *parent = nullptr)
        : QObject(parent), _platform(platform)
    {
    }

    QString scrcpyPath;

private:
    Platform _platform;
};
