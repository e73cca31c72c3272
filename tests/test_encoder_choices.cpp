/*
 * Checks how EncoderChoices combines the choices stored per phone with encoder listings that
 * arrive later. The store is a real one in a temporary folder, while the listing is a fake whose
 * requests stay open until a test answers them, so a test can look at the state before, between
 * and after answers. fetchEncoders() shows the stored choice at once and fills in the options when
 * its listing comes. The save methods write to the store under a key that begins with the serial.
 */
#include "modules/index/encoder_choices.h"
#include "scrcpy/encoder_list.h"
#include "storage/key_value_store.h"
#include "utils/logger.h"

#include <QCoroSignal>
#include <QCoroTask>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
// Only the video encoder varies. The audio part is fixed, so each listing also yields "opus :
// c2.android.opus.encoder".
EncoderList listingOf(const QString &videoEncoder)
{
    return parseEncoderList(
        QStringLiteral("[server] INFO: List of video encoders:\n"
                       "    --video-codec=h264 --video-encoder=%1    (hw)\n"
                       "[server] INFO: List of audio encoders:\n"
                       "    --audio-codec=opus --audio-encoder=c2.android.opus.encoder    (sw)\n")
            .arg(videoEncoder));
}

// Stands in for scrcpy's encoder listing: each request waits until the test answers it.
class FakeListing : public QObject {
    Q_OBJECT
public:
    // Answers can come in any order: each waiting call wakes at every answer, compares the number
    // with its own and goes back to waiting if it is for another request.
    QCoro::Task<EncoderList> list(QString serial)
    {
        // Taken before the serial is appended, so the first request is number 0 and the number is
        // also its index in asked.
        const int request = int(asked.size());
        asked << serial;
        // Turns null when the object is deleted, so the loop is not entered again on a dead object
        // and an empty listing is returned.
        QPointer<FakeListing> self(this);
        while (self) {
            const auto [answered, listing] = co_await qCoro(this, &FakeListing::answered);
            if (answered == request)
                co_return listing;
        }
        co_return EncoderList{};
    }
    // A signal is not kept for later listeners, so the request must already be waiting when it is
    // answered.
    void answer(int request, const EncoderList &listing) { Q_EMIT answered(request, listing); }

    QStringList asked;

Q_SIGNALS:
    void answered(int request, const EncoderList &listing);
};
} // namespace

// The cast-settings dialog's choices: the stored choice per phone, shown before its listing;
// "Clear"; overlapping listings.
class TestEncoderChoices : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void storedChoicesShowBeforeTheListing();
    void choicesAreKeptPerDevice();
    void clearStoresNullAndReadsBackAsNone();
    void theLaterListingWins();
    void optionsOfAPhoneNeverListed();

private:
    // Fetches the phone's choices and answers its listing with an empty one.
    void fetch(const QString &serial);

    std::unique_ptr<QTemporaryDir> _dir;
    std::unique_ptr<KeyValueStore> _store;
    std::unique_ptr<FakeListing> _listing;
    std::unique_ptr<EncoderChoices> _choices;
};

void TestEncoderChoices::init()
{
    // Built from the bottom up: the folder holds log and settings file, and the choices use both
    // the store and the listing.
    _dir = std::make_unique<QTemporaryDir>();
    Logger::initWithDocumentsFolder(_dir->path());
    _store = std::make_unique<KeyValueStore>(_dir->path() + QStringLiteral("/settings.json"));
    _listing = std::make_unique<FakeListing>();
    // The callback and the store argument are plain pointers, so both objects have to outlive the
    // choices. cleanup() resets in the matching order.
    _choices = std::make_unique<EncoderChoices>(
        _store.get(), [listing = _listing.get()](QString serial) { return listing->list(serial); });
}

void TestEncoderChoices::cleanup()
{
    _choices.reset();
    _listing.reset();
    _store.reset();
    // The log is written out while its folder still exists, since resetting the directory removes
    // it.
    Logger::flush();
    _dir.reset();
}

void TestEncoderChoices::fetch(const QString &serial)
{
    QCoro::Task<> fetching = _choices->fetchEncoders(serial);
    // A QCoro task starts running when it is called, so the new request is already the last entry
    // in asked. Waiting before answering would never finish.
    _listing->answer(int(_listing->asked.size()) - 1, EncoderList{});
    QCoro::waitFor(std::move(fetching));
}

void TestEncoderChoices::storedChoicesShowBeforeTheListing()
{
    _store->write("A_videoEncoder", "h264 : c2.qti.avc.encoder");
    QSignalSpy listed(_choices.get(), &EncoderChoices::deviceEncodersChanged);
    QSignalSpy video(_choices.get(), &EncoderChoices::videoEncoderChanged);
    QCoro::Task<> fetch = _choices->fetchEncoders("A");
    QCOMPARE(_listing->asked, QStringList{"A"});
    // All of this holds while the listing is still open: the stored video choice is announced and
    // readable, the audio choice is none, and no options are offered yet.
    QCOMPARE(video.count(), 1);
    QCOMPARE(_choices->videoEncoderValue(), QVariant("h264 : c2.qti.avc.encoder"));
    QVERIFY(_choices->audioEncoderValue().isNull());
    QVERIFY(_choices->videoOptionsFor("A").isEmpty());
    QCOMPARE(listed.count(), 0);

    _listing->answer(0, listingOf("c2.qti.avc.encoder"));
    QCoro::waitFor(std::move(fetch));
    QCOMPARE(listed.count(), 1);
    QCOMPARE(_choices->videoOptionsFor("A"), QStringList{"h264 : c2.qti.avc.encoder"});
    QCOMPARE(_choices->audioOptionsFor("A"), QStringList{"opus : c2.android.opus.encoder"});
    QCOMPARE(_choices->deviceEncodersMap().value("A").value<EncoderList>(),
             listingOf("c2.qti.avc.encoder"));
}

void TestEncoderChoices::choicesAreKeptPerDevice()
{
    // Written straight to the store, as if left from an earlier run, so B's choice does not pass
    // through the object under test.
    _store->write("B_videoEncoder", "h265 : c2.b.encoder");
    fetch("A");
    _choices->saveVideoEncoder("A", QStringLiteral("h264 : c2.a.encoder"));
    _choices->saveAudioEncoder("A", QStringLiteral("opus : c2.a.opus"));
    QCOMPARE(_store->read("A_videoEncoder").toString(), QStringLiteral("h264 : c2.a.encoder"));
    QCOMPARE(_store->read("A_audioEncoder").toString(), QStringLiteral("opus : c2.a.opus"));
    // B's stored choice is untouched, and its dialog shows its own.
    QCOMPARE(_store->read("B_videoEncoder").toString(), QStringLiteral("h265 : c2.b.encoder"));
    QVERIFY(!_store->has("B_audioEncoder"));
    fetch("B");
    QCOMPARE(_choices->videoEncoder(), std::optional<QString>("h265 : c2.b.encoder"));
    QCOMPARE(_choices->audioEncoder(), std::nullopt);
    fetch("A");
    // Showing B set the audio choice to none, so this value must have been read again from A's own
    // key.
    QCOMPARE(_choices->audioEncoder(), std::optional<QString>("opus : c2.a.opus"));
}

void TestEncoderChoices::clearStoresNullAndReadsBackAsNone()
{
    QSignalSpy audioChanged(_choices.get(), &EncoderChoices::audioEncoderChanged);
    _choices->saveAudioEncoder("A", QStringLiteral("opus : c2.android.opus.encoder"));
    _choices->saveAudioEncoder("A"); // "Clear"
    // One signal for the choice and one for clearing it.
    QCOMPARE(audioChanged.count(), 2);
    QCOMPARE(_choices->audioEncoder(), std::nullopt);
    // The file is read directly below, so pending writes have to reach it first.
    _store->waitForFlush();
    QFile file(_store->filePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject saved = QJsonDocument::fromJson(file.readAll()).object();
    // Clearing keeps the key with a JSON null instead of removing it, and fetching must read that
    // back as no choice.
    QVERIFY(saved.contains("A_audioEncoder"));
    QVERIFY(saved.value("A_audioEncoder").isNull());

    _choices->saveVideoEncoder("A", QStringLiteral("h264 : x"));
    fetch("A");
    QCOMPARE(_choices->audioEncoder(), std::nullopt);
    QCOMPARE(_choices->videoEncoder(), std::optional<QString>("h264 : x"));
}

// "Later" means answered last, not asked last: request 0 is answered after request 1, and its
// listing replaces the newer request's.
void TestEncoderChoices::theLaterListingWins()
{
    QCoro::Task<> first = _choices->fetchEncoders("A");
    QCoro::Task<> second = _choices->fetchEncoders("A");
    // Both requests wake at this answer. The first sees number 1 instead of its 0 and keeps
    // waiting.
    _listing->answer(1, listingOf("quick.encoder"));
    QCoro::waitFor(std::move(second));
    QCOMPARE(_choices->videoOptionsFor("A"), QStringList{"h264 : quick.encoder"});
    _listing->answer(0, listingOf("slow.encoder"));
    QCoro::waitFor(std::move(first));
    QCOMPARE(_choices->videoOptionsFor("A"), QStringList{"h264 : slow.encoder"});
}

void TestEncoderChoices::optionsOfAPhoneNeverListed()
{
    QVERIFY(_choices->videoOptionsFor("Z").isEmpty());
    QVERIFY(_choices->audioOptionsFor("Z").isEmpty());
    // Asking for the options of an unknown phone must not add an empty entry for it.
    QVERIFY(_choices->deviceEncodersMap().isEmpty());
    // A choice that is not text (QML's undefined, a number) is no choice.
    _choices->saveVideoEncoder("Z", QVariant(5));
    QCOMPARE(_choices->videoEncoder(), std::nullopt);
    // A null string counts as no choice too, although its type is text.
    _choices->saveVideoEncoder("Z", QString());
    QCOMPARE(_choices->videoEncoder(), std::nullopt);
}

QTEST_GUILESS_MAIN(TestEncoderChoices)
#include "test_encoder_choices.moc"
