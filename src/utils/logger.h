#pragma once

#include <QString>

#include <chrono>
#include <optional>

// The application's one log: <Documents>/Pelmora/log.txt, one time-stamped line per message.
// Lines are written only while that file exists; start-up creates the folder, never the file.
class Logger {
public:
    Logger() = delete;

    // Composes the log folder under the documents folder and creates it when missing.
    static void init();
    // Same, with an explicit documents folder (tests).
    static void initWithDocumentsFolder(const QString &documentsFolder);

    // Queues one line; lines are written one after another in call order, off the UI thread.
    static void log(const QString &message);
    // Creates the log file, empty, when it does not exist yet. Returns false when it could not.
    static bool createLogFile();
    // Waits until every queued line has been written or dropped.
    static void flush();

    // Console and log at once; an empty message does nothing.
    static void customDebugPrint(const QString &message, std::optional<int> wrapWidth = {});
    // Installs customDebugPrint as Qt's message handler.
    static void installMessageHandler();

    static QString logFilePath();

    // The line's time stamp: local time, ISO-8601 without zone, microseconds only when present.
    static QString formatTimestamp(std::chrono::system_clock::time_point time);
    static QString formatLine(std::chrono::system_clock::time_point time, const QString &message);
};

// The application's debug print: goes to the console and, through the message handler, the log.
void debugPrint(const QString &message);
