#include "home_fixture.h"
#include "phone_scenario.h"

#include <QtTest>

class TestCastSessions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void placeholder() {}
};

QTEST_GUILESS_MAIN(TestCastSessions)
#include "test_cast_sessions.moc"
