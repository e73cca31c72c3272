// The demo's stand-in for a scrcpy cast: a small phone-shaped window that shows what the cast
// was asked to do, and scrcpy-like lines on its output (they reach the program's log).
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QRasterWindow>
#include <QTime>
#include <QTimer>

#include <cstdio>

namespace {
class CastWindow : public QRasterWindow {
public:
    explicit CastWindow(QStringList args) : _args(std::move(args))
    {
        const qsizetype s = _args.indexOf(QStringLiteral("-s"));
        _serial = s >= 0 ? _args.value(s + 1) : QStringLiteral("?");
        for (const QString &arg : std::as_const(_args)) {
            if (arg.startsWith(QStringLiteral("--new-display=")))
                _mode = QStringLiteral("Dex mode: virtual display ") + arg.mid(14);
        }
        if (_args.contains(QStringLiteral("--no-video")))
            _mode = QStringLiteral("Control only: no video");
        if (_mode.isEmpty())
            _mode = QStringLiteral("Screen cast");
        setTitle(QStringLiteral("%1 (demo cast)").arg(_serial));
        resize(300, 560);
        auto *timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this] {
            update();
            checkPhone();
        });
        timer->start(1000);
    }

    // Like scrcpy, the cast ends with code 2 when its phone goes away (the demo's Wi-Fi phone
    // drops now and then).
    void checkPhone()
    {
        const QString adb = qEnvironmentVariable("ADB");
        if (adb.isEmpty() || _asking)
            return;
        _asking = true;
        auto *ask = new QProcess(this);
        connect(ask, &QProcess::finished, this, [this, ask](int code) {
            _asking = false;
            ask->deleteLater();
            if (code == 0)
                return;
            std::printf("ERROR: Device disconnected\n");
            std::fflush(stdout);
            QCoreApplication::exit(2);
        });
        connect(ask, &QProcess::errorOccurred, this, [this, ask](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart) {
                _asking = false;
                ask->deleteLater();
            }
        });
        ask->start(adb, {QStringLiteral("-s"), _serial, QStringLiteral("get-state")});
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRect area(QPoint(0, 0), size());
        p.fillRect(area, QColor("#001F2A"));
        const QRectF phone = QRectF(area).adjusted(20, 20, -20, -20);
        p.setPen(QPen(QColor("#9ECAFF"), 6));
        p.setBrush(QColor("#00497D"));
        p.drawRoundedRect(phone, 28, 28);
        p.setPen(QColor("#D1E4FF"));
        QFont font = p.font();
        font.setPointSize(22);
        p.setFont(font);
        p.drawText(phone.adjusted(0, 60, 0, 0), Qt::AlignHCenter | Qt::AlignTop,
                   QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
        font.setPointSize(11);
        p.setFont(font);
        p.drawText(phone.adjusted(16, 140, -16, -16),
                   Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                   QStringLiteral("Simulated phone %1\n\n%2\n\n%3")
                       .arg(_serial, _mode, _args.mid(2).join(u' ')));
    }

private:
    QStringList _args;
    QString _serial;
    QString _mode;
    bool _asking = false;
};
} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    std::printf("scrcpy 3.1 (demo stand-in)\nINFO: Renderer: demo window\n");
    std::fflush(stdout);
    CastWindow window(args);
    window.show();
    const int code = app.exec();
    if (code == 0)
        std::printf("INFO: Demo cast window closed\n");
    return code;
}
