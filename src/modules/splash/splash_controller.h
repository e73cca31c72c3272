#pragma once

#include "utils/service_registry.h"

#include <QtQmlIntegration>

// Sets the window up and, one second after it starts, lets the splash page hand over to home.
class SplashController : public Controller {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by the splash route")
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
public:
    using Controller::Controller;

    void onInit() override;
    bool ready() const { return _ready; }

    // The window title: the translated product name, " - ", the site's name in lower case.
    static QString windowTitle();

    int delayMs = 1000;

Q_SIGNALS:
    void readyChanged();

private:
    bool _ready = false;
};
