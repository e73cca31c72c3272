#pragma once

#include <QObject>

#include <memory>

// Keeps the display from dimming or locking while held, e.g. while a tutorial video plays.
// Linux asks the desktop's screen saver over the session bus (and copes silently with none);
// Windows tells the system that the display is required.
class DisplayWakeLock : public QObject {
    Q_OBJECT
public:
    explicit DisplayWakeLock(QObject *parent = nullptr);
    ~DisplayWakeLock() override; // releases

    void setHeld(bool held);
    bool isHeld() const { return _held; }

    // The screen saver's cookie has been granted (tests).
    bool isGranted() const;

private:
    struct Backend;
    std::unique_ptr<Backend> _backend;
    bool _held = false;
};
