#include "double_sandbox.h"
#include "utils/process_runner.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

#include <QCoroTask>

// The child-process runner against the tool double: what a flood of output does to a run.
class TestProcessRunner : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void outputCap_data();
    void outputCap();
    void theUsualCapIsNamedInTheError();
    void programThatCannotStart_data();
    void programThatCannotStart();

private:
    ProcessResult run(const QJsonObject &response, qint64 maxOutputBytes);
    std::unique_ptr<DoubleSandbox> _box;
    QString _adb;
};

void TestProcessRunner::init()
{
    _box = std::make_unique<DoubleSandbox>(TOOL_DOUBLE_PATH);
    QVERIFY(_box->isValid());
    _adb = _box->installAdb();
}

ProcessResult TestProcessRunner::run(const QJsonObject &response, qint64 maxOutputBytes)
{
    QJsonObject rule = response;
    rule.insert("args", QJsonArray{"devices", "-l"});
    _box->setScenario(QJsonObject{{"adb", QJsonArray{rule}}});
    ProcessSpec request;
    request.program = _adb;
    request.arguments = {QStringLiteral("devices"), QStringLiteral("-l")};
    request.environment = _box->environment();
    // Only a safety net: a run the cap should end but does not would otherwise hang the test.
    request.timeoutMs = 60000;
    request.maxOutputBytes = maxOutputBytes;
    return QCoro::waitFor(runProcess(request));
}

namespace {
QJsonObject fill(const QString &stream, qint64 bytes)
{
    return QJsonObject{
        {"stream", stream}, {"text", "R58M123 device usb:1-1\n"}, {"bytes", double(bytes)}};
}
} // namespace

void TestProcessRunner::outputCap_data()
{
    constexpr qint64 cap = 256 * 1024;
    QTest::addColumn<QJsonArray>("fills");
    QTest::addColumn<bool>("hang"); // the child would go on running if nobody ended it
    QTest::addColumn<bool>("capped");
    QTest::addColumn<qint64>("outBytes");
    QTest::addColumn<qint64>("errBytes");
    QTest::newRow("a normal listing")
        << QJsonArray{fill("stdout", 600)} << false << false << qint64(600) << qint64(0);
    QTest::newRow("exactly the cap")
        << QJsonArray{fill("stdout", cap)} << false << false << cap << qint64(0);
    QTest::newRow("one byte past the cap, then exits")
        << QJsonArray{fill("stdout", cap + 1)} << false << true << qint64(0) << qint64(0);
    QTest::newRow("flood that never stops on its own")
        << QJsonArray{fill("stdout", 64 * cap)} << true << true << qint64(0) << qint64(0);
    QTest::newRow("stdout and stderr count together")
        << QJsonArray{fill("stdout", cap / 2 + 10), fill("stderr", cap / 2 + 10)} << true << true
        << qint64(0) << qint64(0);
    QTest::newRow("both streams under the cap together")
        << QJsonArray{fill("stdout", cap / 2), fill("stderr", cap / 2)} << false << false << cap / 2
        << cap / 2;
}

void TestProcessRunner::outputCap()
{
    QFETCH(QJsonArray, fills);
    QFETCH(bool, hang);
    QFETCH(bool, capped);
    QFETCH(qint64, outBytes);
    QFETCH(qint64, errBytes);
    const ProcessResult result =
        run(QJsonObject{{"fill", fills}, {"hang", hang}, {"exit", 0}}, 256 * 1024);
    QVERIFY(result.started);
    QVERIFY(!result.timedOut); // ended by the cap, not by the safety net
    QCOMPARE(result.outputCapped, capped);
    // Callers that take a crash for a failure take this for one too.
    QCOMPARE(result.crashed, capped);
    QCOMPARE(result.errorString, capped ? QStringLiteral("output exceeded 256 KiB") : QString());
    QCOMPARE(result.standardOutput.size(), outBytes);
    QCOMPARE(result.standardError.size(), errBytes);
    if (!capped)
        QCOMPARE(result.exitCode, 0);
}

void TestProcessRunner::theUsualCapIsNamedInTheError()
{
    const ProcessResult result =
        run(QJsonObject{{"fill", QJsonArray{fill("stdout", kMaxProcessOutputBytes + 4096)}},
                        {"hang", true}},
            kMaxProcessOutputBytes);
    QVERIFY(result.outputCapped && result.crashed);
    QCOMPARE(result.errorString, QStringLiteral("output exceeded 16 MiB"));
    QVERIFY(result.standardOutput.isEmpty());
}

void TestProcessRunner::programThatCannotStart_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content"); // empty: nothing is created at that path
    QTest::addColumn<bool>("executable");
    QTest::newRow("missing") << "adb" << QByteArray() << false;
    QTest::newRow("not executable") << "adb" << QByteArray("#!/bin/sh\n") << false;
    // Only the child finds out, after the fork, and has to tell the parent.
    QTest::newRow("no program inside") << "adb"
                                       << QByteArray("\x7f"
                                                     "ELF broken")
                                       << true;
    QTest::newRow("a folder") << "adb.d" << QByteArray() << true;
}

// A program that cannot be run is reported as not started, however late that is found out,
// and the runner survives the QProcess telling it.
void TestProcessRunner::programThatCannotStart()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(bool, executable);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    if (name.endsWith(QLatin1String(".d")))
        QVERIFY(QDir().mkdir(path));
    if (!content.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
        if (executable)
            permissions |= QFile::ExeOwner;
        QVERIFY(file.setPermissions(permissions));
    }
    ProcessSpec request;
    request.program = path;
    request.timeoutMs = 60000;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const ProcessResult result = QCoro::waitFor(runProcess(request));
        QVERIFY(!result.started);
        QVERIFY(!result.timedOut);
        QVERIFY(!result.errorString.isEmpty());
    }
}

QTEST_GUILESS_MAIN(TestProcessRunner)
#include "test_process_runner.moc"
