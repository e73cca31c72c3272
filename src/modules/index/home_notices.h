#pragma once

#include "modules/index/home_services.h"

#include <QObject>
#include <QPointer>
#include <QString>

enum class CastMode;
enum class CastOutcome;
struct HomeNotice;

// What the home screen tells the person: the notices of its own actions, and those of the
// app-wide services' events (a cast that failed, resumed or recorded; a Wi-Fi phone that came
// back or was given up on). A cast whose phone lacks the companion app also opens the tutorial.
class HomeNotices : public QObject {
    Q_OBJECT
public:
    HomeNotices(const HomeServices &services, QObject *parent = nullptr);

    void show(const QString &title, const QString &message);
    void show(const HomeNotice &notice);
    // The notice of a cast's outcome. `mouseNotice`: the cast takes the mouse.
    void showOutcome(CastOutcome outcome, CastMode mode, bool mouseNotice, const QString &model);

private:
    QPointer<AppMessenger> _messenger;
    QPointer<Router> _router;
    QPointer<ScrcpyManager> _scrcpy;
    CastSessions *_casts;
};
