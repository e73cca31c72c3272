// The demo's stand-in for a scrcpy cast: a small phone-shaped window that shows what the cast
// was asked to do, and scrcpy-like lines on its output (they reach the program's log). Asked
// to record, it feeds its own frames to ffmpeg. Started with "--screencap" it is the phone's
// screencap instead: the same picture as a PNG on standard output.
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRasterWindow>
#include <QTime>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <optional>

namespace {
constexpr QSize phoneSize(300, 560);
volatile std::sig_atomic_t terminateAsked = 0;

QString modeOf(const QStringList &args)
{
    if (args.contains(QStringLiteral("--no-video")))
        return QStringLiteral("Control only: no video");
    for (const QString &arg : args) {
        if (arg.startsWith(QStringLiteral("--new-display=")))
            return QStringLiteral("Dex mode: virtual display ") + arg.mid(14);
    }
    return QStringLiteral("Screen cast");
}

void paintPhone(QPainter &p, const QSize &size, const QString &serial, const QString &mode,
                const QString &details)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QRect area(QPoint(0, 0), size);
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
               QStringLiteral("Simulated phone %1\n\n%2\n\n%3").arg(serial, mode, details));
}

// An option's value as scrcpy's parser takes it: "--name=value" or "--name value".
std::optional<int> numberOption(const QStringList &args, const QString &name)
{
    for (qsizetype i = 0; i < args.size(); ++i) {
        QString value;
        if (args[i].startsWith(name + u'='))
            value = args[i].mid(name.size() + 1);
        else if (args[i] == name && i + 1 < args.size())
            value = args[i + 1];
        else
            continue;
        bool ok = false;
        const int number = value.toInt(&ok);
        if (ok)
            return number;
    }
    return std::nullopt;
}

// scrcpy's --window-x/-y/-width/-height: the client area, the frame outside it, as SDL places
// its windows. Qt's setGeometry places the client area too (a static window gravity).
void placeAsAsked(QWindow &window, const QStringList &args, QSize defaultSize)
{
    const auto x = numberOption(args, QStringLiteral("--window-x"));
    const auto y = numberOption(args, QStringLiteral("--window-y"));
    const auto width = numberOption(args, QStringLiteral("--window-width"));
    const auto height = numberOption(args, QStringLiteral("--window-height"));
    const QSize size(width.value_or(0) > 0 ? *width : defaultSize.width(),
                     height.value_or(0) > 0 ? *height : defaultSize.height());
    if (x || y)
        window.setGeometry(QRect(QPoint(x.value_or(0), y.value_or(0)), size));
    else
        window.resize(size);
}

QString serialOf(const QStringList &args)
{
    const qsizetype s = args.indexOf(QStringLiteral("-s"));
    return s >= 0 ? args.value(s + 1) : QStringLiteral("?");
}

class CastWindow : public QRasterWindow {
public:
    explicit CastWindow(QStringList args) : _args(std::move(args))
    {
        _serial = serialOf(_args);
        _mode = modeOf(_args);
        for (const QString &arg : std::as_const(_args)) {
            if (arg.startsWith(QStringLiteral("--record=")) &&
                !_args.contains(QStringLiteral("--no-video")))
                _recordFile = arg.mid(9);
        }
        setTitle(QStringLiteral("%1 (demo cast)").arg(_serial));
        placeAsAsked(*this, _args, phoneSize);
        startRecording();
        auto *timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this] {
            update();
            recordFrame();
            checkPhone();
        });
        timer->start(1000);
        // scrcpy finishes its recording when asked to close; so does the stand-in.
        auto *sigterm = new QTimer(this);
        connect(sigterm, &QTimer::timeout, this, [] {
            if (terminateAsked)
                QCoreApplication::exit(0);
        });
        sigterm->start(100);
    }

    // Closes the recording so that the file is a whole mp4.
    void finishRecording()
    {
        if (!_encoder)
            return;
        _encoder->closeWriteChannel();
        _encoder->waitForFinished(10000);
        std::printf("INFO: Recording complete to mp4 file: %s\n", qPrintable(_recordFile));
        std::fflush(stdout);
        delete _encoder;
        _encoder = nullptr;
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
        paintPhone(p, size(), _serial, _mode, _args.mid(2).join(u' '));
    }

private:
    void startRecording()
    {
        if (_recordFile.isEmpty())
            return;
        _encoder = new QProcess();
        _encoder->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // One frame a second, as the window repaints; a small H.264 file any player opens.
        _encoder->start(QStringLiteral("ffmpeg"),
                        {"-y",
                         "-loglevel",
                         "error",
                         "-f",
                         "rawvideo",
                         "-pix_fmt",
                         "bgra",
                         "-s",
                         QStringLiteral("%1x%2").arg(phoneSize.width()).arg(phoneSize.height()),
                         "-r",
                         "1",
                         "-i",
                         "-",
                         "-c:v",
                         "libx264",
                         "-pix_fmt",
                         "yuv420p",
                         "-r",
                         "1",
                         _recordFile});
        if (!_encoder->waitForStarted(5000)) {
            std::fprintf(stderr, "ERROR: The demo records with ffmpeg, which could not be run\n");
            std::fflush(stderr);
            delete _encoder;
            _encoder = nullptr;
            return;
        }
        std::printf("INFO: Recording started to mp4 file: %s\n", qPrintable(_recordFile));
        std::fflush(stdout);
        recordFrame();
    }

    void recordFrame()
    {
        if (!_encoder)
            return;
        QImage frame(phoneSize, QImage::Format_ARGB32);
        QPainter p(&frame);
        paintPhone(p, phoneSize, _serial, _mode, _args.mid(2).join(u' '));
        p.end();
        _encoder->write(reinterpret_cast<const char *>(frame.constBits()), frame.sizeInBytes());
    }

    QStringList _args;
    QString _serial;
    QString _mode;
    QString _recordFile;
    QProcess *_encoder = nullptr;
    bool _asking = false;
};

// `adb exec-out screencap -p` for a demo phone: its screen as a PNG, raw on standard output.
int screencap(const QStringList &args)
{
    QImage image(phoneSize, QImage::Format_ARGB32);
    QPainter p(&image);
    paintPhone(p, phoneSize, serialOf(args), QStringLiteral("Screenshot"), QString());
    p.end();
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly) || !image.save(&out, "PNG"))
        return 1;
    out.flush();
    return 0;
}
} // namespace

int main(int argc, char *argv[])
{
    const bool capture = argc > 1 && qstrcmp(argv[1], "--screencap") == 0;
    // A picture needs fonts but no screen.
    if (capture)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(capture ? 2 : 1);
    if (capture)
        return screencap(args);
    std::signal(SIGTERM, [](int) { terminateAsked = 1; });
    std::printf("scrcpy 3.1 (demo stand-in)\nINFO: Renderer: demo window\n");
    std::fflush(stdout);
    CastWindow window(args);
    window.show();
    const int code = app.exec();
    window.finishRecording();
    if (code == 0)
        std::printf("INFO: Demo cast window closed\n");
    return code;
}
