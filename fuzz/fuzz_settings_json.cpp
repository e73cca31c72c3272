// settings.json as a person or a crash may leave it: the store's loader and every reader of
// what it holds (cast settings and the arguments made from them, the recording choice, the
// stored encoder choices, the language).

#include "fuzz_file.h"

#include "scrcpy/cast_arguments.h"
#include "scrcpy/cast_settings.h"
#include "storage/key_value_store.h"
#include "storage/settings.h"
#include "utils/string_utils.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
void checkArguments(const KeyValueStore &store, const CastSettings &settings)
{
    const QString serial = QStringLiteral("R58M123ABC");
    const std::optional<QString> video = Settings::videoEncoder(&store, serial);
    const std::optional<QString> audio = Settings::audioEncoder(&store, serial);
    DexDisplay dex{1920, 1080, 320};
    dex.followsWindow = Settings::read(&store, Settings::dexFlexDisplay);
    for (const CastMode mode : {CastMode::ScreenCast, CastMode::Dex, CastMode::ControlOnly}) {
        const QStringList args =
            castArguments(settings, mode, video, audio, dex, QStringLiteral("/r.mp4"));
        FUZZ_CHECK(args.contains(QStringLiteral("--no-video")) == (mode == CastMode::ControlOnly));
        FUZZ_CHECK(!args.filter(QStringLiteral("--new-display=")).isEmpty() ==
                   (mode == CastMode::Dex));
        FUZZ_CHECK(!args.contains(QString()));
        if (mode != CastMode::ControlOnly) {
            bool ok = false;
            args.value(args.indexOf(QStringLiteral("--max-size")) + 1).toInt(&ok);
            FUZZ_CHECK(ok);
            FUZZ_CHECK(args.last() ==
                       QStringLiteral("--record=") + QDir::toNativeSeparators("/r.mp4"));
        } else {
            FUZZ_CHECK(args.filter(QStringLiteral("--record=")).isEmpty());
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::initQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzz::bytes(data, size);
    const fuzz::InputFile input(QStringLiteral("settings.json"));
    const QString path = input.write(bytes);

    KeyValueStore store(path);
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (document.isObject()) {
        FUZZ_CHECK(store.snapshot() == document.object());
        FUZZ_CHECK(QFile::exists(path) && !store.isMemoryOnly());
    } else {
        FUZZ_CHECK(store.snapshot().isEmpty());
        // Kept aside unless it was only blanks: never overwritten.
        FUZZ_CHECK(QFile::exists(path) == bytes.trimmed().isEmpty());
    }

    const CastSettings settings = CastSettings::read(store);
    checkArguments(store, settings);
    (void)RecordingSettings::read(store);
    (void)StringUtils::getLocaleByLanguage(Settings::read(&store, Settings::language),
                                           AppLocale{QStringLiteral("en"), QStringLiteral("US")});

    // Written back (the settings page saves them whole) and read again, the settings settle at
    // once: what is written reads back the same.
    const fuzz::InputFile second(QStringLiteral("again.json"));
    KeyValueStore written(second.path());
    settings.write(written);
    const CastSettings normal = CastSettings::read(written);
    KeyValueStore rewritten(second.path() + QStringLiteral(".2"));
    normal.write(rewritten);
    FUZZ_CHECK(CastSettings::read(rewritten) == normal);
    return 0;
}
