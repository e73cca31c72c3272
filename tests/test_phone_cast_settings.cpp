#include "adb/remembered_phones.h"
#include "scrcpy/cast_window_place.h"
#include "scrcpy/phone_cast_settings.h"
#include "storage/key_value_store.h"
#include "storage/settings.h"

#include <QTemporaryDir>
#include <QtTest>

Q_DECLARE_METATYPE(std::optional<QRect>)

namespace {
const QString usbSerial = QStringLiteral("R5CX15");
const QString other = QStringLiteral("P14");
const QString address = QStringLiteral("192.168.1.57:5555");
} // namespace

// Which cast settings a phone's cast gets, and how a phone's own values and window places are
// kept: the store in a folder of the test's own.
class TestPhoneCastSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void castGetsThePhonesOwnValuesOnlyWhileItsSwitchIsOn();
    void switchOffKeepsTheOwnValues();
    void ownValuesStartFromThePage_data();
    void ownValuesStartFromThePage();
    void resetRemovesThem();
    void wifiPhoneKeepsThemAtANewAddress_data();
    void wifiPhoneKeepsThemAtANewAddress();
    void windowPlacesAreKeptPerMode();
    void malformedStoreReadsAsNothingOwn();

private:
    void setPage(double bitrate, double fps)
    {
        Settings::write(_store.get(), Settings::bitrate, bitrate);
        Settings::write(_store.get(), Settings::fps, fps);
    }

    std::unique_ptr<QTemporaryDir> _dir;
    std::unique_ptr<KeyValueStore> _store;
    std::unique_ptr<RememberedPhones> _remembered;
    std::unique_ptr<LiveSettings> _live;
    std::unique_ptr<PhoneCastSettings> _phones;
};

void TestPhoneCastSettings::init()
{
    _dir = std::make_unique<QTemporaryDir>();
    QVERIFY(_dir->isValid());
    _store = std::make_unique<KeyValueStore>(_dir->filePath("settings.json"));
    _remembered = std::make_unique<RememberedPhones>(_dir->filePath("devices.json"));
    _live = std::make_unique<LiveSettings>();
    _phones = std::make_unique<PhoneCastSettings>(_store.get(), _remembered.get(), _live.get());
}

void TestPhoneCastSettings::cleanup()
{
    _phones.reset();
    _live.reset();
    _remembered.reset();
    _store->waitForFlush();
    _store.reset();
    _dir.reset();
}

void TestPhoneCastSettings::castGetsThePhonesOwnValuesOnlyWhileItsSwitchIsOn()
{
    setPage(16, 60);
    QVERIFY(!_phones->own(usbSerial));
    QCOMPARE(_phones->forCast(usbSerial), _phones->pageSettings());

    _phones->setOwn(usbSerial, true);
    CastSettings own = _phones->ownSettings(usbSerial);
    own.bitrate = 8;
    own.fullScreen = true;
    own.resolution = 1280;
    _phones->setOwnSettings(usbSerial, own);

    const CastSettings cast = _phones->forCast(usbSerial);
    QCOMPARE(cast.bitrate, 8.0);
    QVERIFY(cast.fullScreen);
    QCOMPARE(cast.resolution, 1280.0);
    // Another phone, and the page itself, are untouched.
    QCOMPARE(_phones->forCast(other), _phones->pageSettings());
    QCOMPARE(Settings::read(_store.get(), Settings::bitrate), 16.0);
    QVERIFY(!Settings::read(_store.get(), Settings::fullScreen));

    // Values a phone cannot have of its own stay the page's, even changed afterwards.
    Settings::write(_store.get(), Settings::connectMouse, false);
    own.connectMouse = true;
    _phones->setOwnSettings(usbSerial, own);
    QVERIFY(!_phones->forCast(usbSerial).connectMouse);
}

void TestPhoneCastSettings::switchOffKeepsTheOwnValues()
{
    setPage(16, 60);
    _phones->setOwn(usbSerial, true);
    CastSettings own = _phones->ownSettings(usbSerial);
    own.bitrate = 4;
    _phones->setOwnSettings(usbSerial, own);

    _phones->setOwn(usbSerial, false);
    QCOMPARE(_phones->forCast(usbSerial).bitrate, 16.0);
    // The page moves on meanwhile; turned on again the phone has its own values, not the page's.
    setPage(32, 30);
    _phones->setOwn(usbSerial, true);
    QCOMPARE(_phones->forCast(usbSerial).bitrate, 4.0);
    QCOMPARE(_phones->forCast(usbSerial).fps, 60.0);
}

void TestPhoneCastSettings::ownValuesStartFromThePage_data()
{
    QTest::addColumn<QVariant>("liveAudio"); // the page's current choice; invalid: not loaded
    QTest::addColumn<QString>("storedAudio");
    QTest::addColumn<int>("expected");
    const QString mic = CastSettings::audioSourceLabel(AudioSource::Mic);
    const QString playback = CastSettings::audioSourceLabel(AudioSource::Playback);
    QTest::newRow("page loaded: its current choice")
        << QVariant(playback) << mic << int(AudioSource::Playback);
    QTest::newRow("page not loaded yet: the stored choice")
        << QVariant() << mic << int(AudioSource::Mic);
}

void TestPhoneCastSettings::ownValuesStartFromThePage()
{
    QFETCH(QVariant, liveAudio);
    QFETCH(QString, storedAudio);
    QFETCH(int, expected);
    setPage(24, 90);
    Settings::write(_store.get(), Settings::lockOrientation, QStringLiteral("90"));
    Settings::write(_store.get(), Settings::audioSource, storedAudio);
    if (liveAudio.isValid())
        _live->setAudioSource(liveAudio.toString());

    QSignalSpy changed(_phones.get(), &PhoneCastSettings::changed);
    _phones->setOwn(usbSerial, true);
    QCOMPARE(changed.size(), 1);
    const CastSettings own = _phones->forCast(usbSerial);
    QCOMPARE(own.bitrate, 24.0);
    QCOMPARE(own.fps, 90.0);
    QCOMPARE(own.lockOrientation, std::optional<QString>(QStringLiteral("90")));
    QCOMPARE(own.audioSource, std::optional<AudioSource>(AudioSource(expected)));
}

void TestPhoneCastSettings::resetRemovesThem()
{
    _phones->setOwn(usbSerial, true);
    _phones->keepWindowPlace(usbSerial, CastMode::ScreenCast, QRect(10, 20, 300, 600));
    QVERIFY(_store->has(QLatin1String(Settings::phonesKey)));

    _store->erase(); // the settings page's reset
    QVERIFY(!_phones->own(usbSerial));
    QCOMPARE(_phones->windowPlace(usbSerial, CastMode::ScreenCast), std::optional<QRect>());
    QCOMPARE(_phones->forCast(usbSerial), _phones->pageSettings());
}

void TestPhoneCastSettings::wifiPhoneKeepsThemAtANewAddress_data()
{
    QTest::addColumn<QString>("knownUsbSerial");
    QTest::addColumn<bool>("keptAtNewAddress");
    QTest::newRow("switched over from USB") << usbSerial << true;
    // Paired without a cable: known by its address only.
    QTest::newRow("USB serial not known") << QString() << false;
}

void TestPhoneCastSettings::wifiPhoneKeepsThemAtANewAddress()
{
    QFETCH(QString, knownUsbSerial);
    QFETCH(bool, keptAtNewAddress);
    RememberedPhone phone;
    phone.address = address;
    phone.usbSerial = knownUsbSerial;
    _remembered->remember(phone);

    _phones->setOwn(address, true);
    CastSettings own = _phones->ownSettings(address);
    own.bitrate = 6;
    _phones->setOwnSettings(address, own);
    // By cable it is the same phone.
    QCOMPARE(_phones->forCast(usbSerial).bitrate, keptAtNewAddress ? 6.0 : 16.0);

    const QString moved = QStringLiteral("192.168.1.57:40123");
    _remembered->moveTo(address, moved);
    QCOMPARE(_phones->own(moved), keptAtNewAddress);
    QCOMPARE(_phones->forCast(moved).bitrate, keptAtNewAddress ? 6.0 : 16.0);
}

void TestPhoneCastSettings::windowPlacesAreKeptPerMode()
{
    _phones->setOwn(usbSerial, true);
    const QRect cast(10, 20, 300, 600);
    const QRect dex(500, 40, 1280, 720);
    _phones->keepWindowPlace(usbSerial, CastMode::ScreenCast, cast);
    _phones->keepWindowPlace(usbSerial, CastMode::Dex, dex);
    QCOMPARE(_phones->windowPlace(usbSerial, CastMode::ScreenCast), std::optional<QRect>(cast));
    QCOMPARE(_phones->windowPlace(usbSerial, CastMode::Dex), std::optional<QRect>(dex));
    QCOMPARE(_phones->windowPlace(usbSerial, CastMode::ControlOnly), std::optional<QRect>());
    QCOMPARE(_phones->windowPlace(other, CastMode::ScreenCast), std::optional<QRect>());
    // Keeping a place leaves the phone's own settings as they were.
    QVERIFY(_phones->own(usbSerial));

    // It survives a restart: a new store reads the file.
    _store->waitForFlush();
    KeyValueStore again(_store->filePath());
    PhoneCastSettings reread(&again, _remembered.get(), _live.get());
    QCOMPARE(reread.windowPlace(usbSerial, CastMode::Dex), std::optional<QRect>(dex));
    QVERIFY(reread.own(usbSerial));
}

void TestPhoneCastSettings::malformedStoreReadsAsNothingOwn()
{
    // A hand-edited file: phones of another type, a phone's entry of another type.
    _store->write(QLatin1String(Settings::phonesKey), QStringLiteral("nonsense"));
    QVERIFY(!_phones->own(usbSerial));
    QCOMPARE(_phones->forCast(usbSerial), _phones->pageSettings());
    _store->write(QLatin1String(Settings::phonesKey), QJsonObject{{usbSerial, 3}});
    QVERIFY(!_phones->own(usbSerial));
    // Turning it on writes a good entry over it.
    _phones->setOwn(usbSerial, true);
    QVERIFY(_phones->own(usbSerial));
    QCOMPARE(_phones->forCast(usbSerial).bitrate, 16.0);
}

QTEST_GUILESS_MAIN(TestPhoneCastSettings)
#include "test_phone_cast_settings.moc"
