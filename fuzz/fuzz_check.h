#pragma once

// What every fuzz target shares: the input as the program decodes it, a check that stops the
// run on a broken promise (libFuzzer keeps the input as a crash), and a Qt that stays quiet.

#include <QCoreApplication>
#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: broken promise: %s\n", __FILE__, __LINE__, #condition);   \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

namespace fuzz {

// adb's and scrcpy's output as the program reads it (UTF-8 on Linux, invalid bytes replaced).
inline QString text(const uint8_t *data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// The lines of a text, any line ending.
inline bool isOneLine(const QString &s)
{
    return !s.contains(u'\n') && !s.contains(u'\r');
}

// A QCoreApplication for the classes that need one (timers, thread pools), and no debug
// output: a logged line per input would only slow the run down.
inline void initQt()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = new QCoreApplication(argc, argv);
    Q_UNUSED(app);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
}

} // namespace fuzz
