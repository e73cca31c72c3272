#pragma once

#include "utils/string_utils.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTranslator>

#include <memory>
#include <optional>

// The translation tables ("en_US", "zh_CN", "zh_TW", in this order) and the current locale.
// While it lives, it answers the application's translations of the context "Message" (installed
// as a translator of the application, the newest Message first).
// Texts are looked up by their English key in the context "Message"; QML uses
// qsTranslate("Message", key) and is re-evaluated when the locale changes.
class Message : public QObject {
    Q_OBJECT
public:
    explicit Message(QObject *parent = nullptr);
    ~Message() override;

    // Table names in order.
    static QStringList tableNames();
    static AppLocale fallbackLocale() { return {QStringLiteral("en"), QStringLiteral("US")}; }

    std::optional<AppLocale> currentLocale() const { return _current; }
    void setCurrentLocale(const AppLocale &locale);

    // The lookup: the current table; else the last table of the same language; else en_US;
    // else the key itself.
    QString translate(const QString &key) const;
    QString translate(const QString &key, const std::optional<AppLocale> &locale) const;

    // Whether a table holds a key, and its text there (tests, tools).
    std::optional<QString> lookupIn(const QString &table, const QString &key) const;

Q_SIGNALS:
    void localeChanged();

private:
    struct Table {
        QString name;
        std::unique_ptr<QTranslator> translator;
    };
    QList<Table *> _tables;
    std::optional<AppLocale> _current;
    std::unique_ptr<QTranslator> _appTranslator;
};

// Shorthand for C++ callers: the application's translation of `key` in the context "Message",
// which the newest Message answers with its lookup (the key itself while none exists).
QString trKey(const char *key);
QString trKey(const QString &key);
