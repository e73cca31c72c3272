#include "cast_arguments.h"

#include "companion/companion_app.h"
#include "scrcpy/encoder_list.h"
#include "utils/file_names.h"
#include "utils/logger.h"

#include <QDir>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
const QString recordOption = QStringLiteral("--record=");

QStringList audioSourceArguments(const std::optional<AudioSource> &source)
{
    if (!source)
        return {};
    switch (*source) {
    case AudioSource::Mic:
        return {QStringLiteral("--audio-source=mic")};
    case AudioSource::Playback:
        return {QStringLiteral("--audio-source=playback")};
    case AudioSource::KeepPlayingInDevice:
        return {QStringLiteral("--audio-dup")};
    case AudioSource::Close:
        return {QStringLiteral("--no-audio")};
    // Default adds no option, as an unset source does, but castArguments still passes the audio
    // encoder for Default and not for an unset source.
    case AudioSource::Default:
        break;
    }
    return {};
}

// "--<kind>-codec c --<kind>-encoder e" from a stored choice; nothing for a malformed one.
QStringList encoderArguments(const QString &kind, const std::optional<QString> &choice)
{
    if (!choice)
        return {};
    const std::optional<CodecEncoderPair> pair = CodecEncoderPair::fromOptionLabel(*choice);
    // A choice that cannot be parsed costs only the encoder options; the cast goes on with
    // scrcpy's own pick.
    if (!pair) {
        Logger::log(QStringLiteral("The format of the %1Encoder string is incorrect.").arg(kind));
        return {};
    }
    return {QStringLiteral("--%1-codec").arg(kind), pair->codec,
            QStringLiteral("--%1-encoder").arg(kind), pair->encoder};
}
} // namespace

int dexDisplayHeight(int width, QSize window)
{
    // At width 1920 a 1600x1000 window gives 0.625 and so 1200; a window without area gives 1080.
    const double ratio = window.width() > 0 && window.height() > 0
                             ? double(window.height()) / double(window.width())
                             : 9.0 / 16.0;
    return static_cast<int>(std::round(width * ratio));
}

int dexDisplayDensity(int width, int height)
{
    // Widened to 64 bits before the multiplication, which could overflow int. 1920x1080 gives 1080
    // * 160 / 480 = 360.
    return static_cast<int>(std::round(qint64(std::min(width, height)) * 160 / 480.0));
}

int castNumber(double stored)
{
    constexpr double lowest = std::numeric_limits<int>::min();
    constexpr double highest = std::numeric_limits<int>::max();
    // The clamp must come before the cast, because converting a double outside int's range is
    // undefined. 8.9 becomes 8 and 1e12 becomes 2147483647.
    return static_cast<int>(std::clamp(std::trunc(stored), lowest, highest));
}

QStringList castArguments(const CastSettings &settings, CastMode mode,
                          const std::optional<QString> &videoEncoder,
                          const std::optional<QString> &audioEncoder, const DexDisplay &dex,
                          const std::optional<QString> &recordFile)
{
    QStringList args = audioSourceArguments(settings.audioSource);
    if (mode == CastMode::ControlOnly) {
        args << QStringLiteral("--no-video") << QStringLiteral("--mouse-bind=++++")
             << QStringLiteral("-M") << QStringLiteral("-K") << QStringLiteral("-G")
             << QStringLiteral("--always-on-top");
    } else {
        args << QStringLiteral("--max-size") << QString::number(castNumber(settings.resolution))
             << QStringLiteral("-b") << QString::number(castNumber(settings.bitrate)) + u'M'
             << QStringLiteral("--max-fps") << QString::number(castNumber(settings.fps));
        if (mode == CastMode::Dex) {
            args << QStringLiteral("--start-app=") + CompanionApp::package();
            if (settings.dexScreenOff)
                args << QStringLiteral("--turn-screen-off");
            args << QStringLiteral("--new-display=%1x%2/%3")
                        .arg(dex.width)
                        .arg(dex.height)
                        .arg(dex.dpi);
        }
        if (settings.lockOrientation && !settings.lockOrientation->isEmpty())
            args << QStringLiteral("--capture-orientation=") + *settings.lockOrientation;
        args << encoderArguments(QStringLiteral("video"), videoEncoder);
        if (settings.connectMouse)
            args << QStringLiteral("--mouse-bind=++++") << QStringLiteral("-M");
        else
            args << QStringLiteral("--no-mouse-hover");
        if (settings.connectKeyboard)
            args << QStringLiteral("-K");
        if (settings.connectGamepad)
            args << QStringLiteral("-G");
        if (settings.fullScreen)
            args << QStringLiteral("--fullscreen");
    }
    if (settings.audioSource && *settings.audioSource != AudioSource::Close)
        args << encoderArguments(QStringLiteral("audio"), audioEncoder);
    if (settings.keepScreenOn)
        args << QStringLiteral("--stay-awake");
    args << QStringLiteral("--disable-screensaver") << QStringLiteral("--shortcut-mod=ralt");
    // scrcpy 4 takes it only with --new-display, and refuses it beside --no-control, --crop and
    // a fixed window size, none of which a Dex cast has.
    if (mode == CastMode::Dex && dex.followsWindow)
        args << QStringLiteral("--flex-display");
    return args + recordingArguments(mode, recordFile);
}

QStringList recordingArguments(CastMode mode, const std::optional<QString> &file)
{
    if (!file || mode == CastMode::ControlOnly)
        return {};
    // One argument: scrcpy takes the path whole, spaces included, with no shell in between.
    return {recordOption + QDir::toNativeSeparators(*file)};
}

QString recordingFile(const QString &folder, const QString &model, const QDateTime &when,
                      const std::function<bool(const QString &)> &taken)
{
    // No record format is passed, so scrcpy takes the container from this extension.
    return timestampedFile(folder, model, when, QStringLiteral("mp4"), taken);
}
