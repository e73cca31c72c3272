/*
 * Moves the guide's step within its bounds: nextStep() stops at 2, finish() jumps to 3, and
 * unchanged steps emit nothing.
 */
#include "tutorial_controller.h"

void TutorialController::nextStep()
{
    if (_currentStep < 2)
        setStep(_currentStep + 1);
}

void TutorialController::previousStep()
{
    if (_currentStep > 1)
        setStep(_currentStep - 1);
}

void TutorialController::finish()
{
    setStep(3);
}

void TutorialController::setStep(int step)
{
    if (_currentStep == step)
        return;
    _currentStep = step;
    Q_EMIT currentStepChanged();
}
