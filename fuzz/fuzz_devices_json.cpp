// devices.json, the remembered Wi-Fi phones, as a person or a crash may leave it: loaded, then
// written back the way the program saves it and loaded again.

#include "fuzz_file.h"

#include "adb/remembered_phones.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

namespace {
QJsonArray saved(const QList<RememberedPhone> &phones)
{
    QJsonArray array;
    for (const RememberedPhone &phone : phones)
        array << phone.toJson();
    return array;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::initQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const fuzz::InputFile input(QStringLiteral("devices.json"));
    QList<RememberedPhone> phones;
    {
        RememberedPhones loaded(input.write(fuzz::bytes(data, size)));
        phones = loaded.phones();
    }
    QSet<QString> addresses;
    for (const RememberedPhone &phone : phones) {
        // The address is the key every lookup, reconnect and forget goes by.
        FUZZ_CHECK(!phone.address.isEmpty() && phone.address == phone.address.trimmed());
        FUZZ_CHECK(!addresses.contains(phone.address));
        addresses.insert(phone.address);
    }

    const QJsonArray first = saved(phones);
    const QByteArray file = QJsonDocument(QJsonObject{{QStringLiteral("phones"), first}}).toJson();
    RememberedPhones reread(input.write(file));
    // What the program writes, it reads back as written.
    FUZZ_CHECK(saved(reread.phones()) == first);
    return 0;
}
