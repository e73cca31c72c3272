#pragma once

#include "utils/service_registry.h"

#include <QPointer>
#include <QtQmlIntegration>

class WindowManager;

// Sets the window up and, one second after it starts, lets the splash page hand over to home.
class SplashController : public Controller {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by the splash route")
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
public:
    // windows: the application window it sets up; none in a program without one.
    explicit SplashController(WindowManager *windows, QObject *parent = nullptr);

    void onInit() override;
    bool ready() const { return _ready; }

    // The window title: the translated product name, " - ", the site's name in lower case.
    static QString windowTitle();

Q_SIGNALS:
    void readyChanged();

private:
    QPointer<WindowManager> _windows;
    bool _ready = false;
};
