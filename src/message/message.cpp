/*
 * Loads one QTranslator per table and answers each lookup by falling back from the exact locale to
 * the same language, then to en_US, and lastly to the key. The translator installed in the
 * application sends Qt's calls for the one context back to Message::translate, so trKey and QML's
 * qsTranslate share this lookup. The tables are loaded once, in the constructor; a change of
 * locale only swaps the current one and signals it.
 */
#include "message.h"

#include <QCoreApplication>

namespace {

const char *const context = "Message";

// Answers Qt's translation calls for our own context only, so the toolkit's built-in texts
// stay in English whatever the language.
class AppTranslator : public QTranslator {
public:
    explicit AppTranslator(const Message *message) : _message(message) {}
    QString translate(const char *ctx, const char *sourceText, const char *, int) const override
    {
        // A null string tells Qt that this translator has no answer, so it asks the next installed
        // one and ends at the source text.
        if (qstrcmp(ctx, context) != 0 || !sourceText)
            return {};
        return _message->translate(QString::fromUtf8(sourceText));
    }
    // No .qm data is loaded into this object itself, so the base class would report it as empty.
    bool isEmpty() const override { return false; }

private:
    const Message *_message;
};

} // namespace

Message::Message(QObject *parent) : QObject(parent)
{
    for (const QString &name : tableNames()) {
        auto *table = new Table{name, std::make_unique<QTranslator>()};
        if (!table->translator->load(QStringLiteral(":/i18n/pelmora_") + name +
                                     QStringLiteral(".qm")))
            qWarning("Translation table %s is missing", qPrintable(name));
        // A table whose file did not load stays in the list; its lookups find nothing and fall
        // through to the next step.
        _tables << table;
    }
    _appTranslator = std::make_unique<AppTranslator>(this);
    if (QCoreApplication::instance())
        QCoreApplication::installTranslator(_appTranslator.get());
}

Message::~Message()
{
    // Done before the members are destroyed, because Qt keeps a raw pointer to the translator. The
    // application object may already be gone by then.
    if (QCoreApplication::instance())
        QCoreApplication::removeTranslator(_appTranslator.get());
    qDeleteAll(_tables);
}

QStringList Message::tableNames()
{
    return {QStringLiteral("en_US"), QStringLiteral("zh_CN"), QStringLiteral("zh_TW")};
}

void Message::setCurrentLocale(const AppLocale &locale)
{
    _current = locale;
    Q_EMIT localeChanged();
}

std::optional<QString> Message::lookupIn(const QString &table, const QString &key) const
{
    for (const Table *t : _tables) {
        if (t->name != table)
            continue;
        const QString text = t->translator->translate(context, key.toUtf8().constData());
        // Null means that the table lacks the key; a text that is empty but not null would count
        // as found.
        if (text.isNull())
            return std::nullopt;
        return text;
    }
    return std::nullopt;
}

QString Message::translate(const QString &key) const
{
    return translate(key, _current);
}

QString Message::translate(const QString &key, const std::optional<AppLocale> &locale) const
{
    // Until a locale has been set, not even the en_US table is asked.
    if (!locale)
        return key;
    if (auto text = lookupIn(locale->toString(), key))
        return *text;
    const QString sameLanguage = locale->languageCode + u'_';
    // Walked backwards: for zh_HK, which has no table, zh_TW is met before zh_CN. The break below
    // means that only this one table is tried before en_US.
    for (auto it = _tables.crbegin(); it != _tables.crend(); ++it) {
        if ((*it)->name.startsWith(sameLanguage)) {
            if (auto text = lookupIn((*it)->name, key))
                return *text;
            break;
        }
    }
    if (auto text = lookupIn(fallbackLocale().toString(), key))
        return *text;
    return key;
}

QString trKey(const QString &key)
{
    return trKey(key.toUtf8().constData());
}

QString trKey(const char *key)
{
    // The newest Message's translator answers the context first; without one the key comes back.
    return QCoreApplication::translate(context, key);
}
