#pragma once

#include "companion/companion_app.h"
#include "utils/service_registry.h"

#include <QtQmlIntegration>

// The two-page first-connection guide: 1 and 2 are its pages, 3 means finished.
class TutorialController : public Controller {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by the tutorial route")
    Q_PROPERTY(int currentStep READ currentStep NOTIFY currentStepChanged)
    Q_PROPERTY(QString storeAddress READ storeAddress CONSTANT)
public:
    using Controller::Controller;

    // The companion app's page in the app store.
    static QString storeAddress() { return CompanionApp::storeAddress(); }

    int currentStep() const { return _currentStep; }
    Q_INVOKABLE void nextStep();
    Q_INVOKABLE void previousStep();
    Q_INVOKABLE void finish();

Q_SIGNALS:
    void currentStepChanged();

private:
    void setStep(int step);
    int _currentStep = 1;
};
