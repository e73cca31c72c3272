#pragma once

#include <QtTest>

// A "serial" column of serials that would change what an interpreter runs if they reached its
// parser.
inline void addHostileSerials()
{
    QTest::addColumn<QString>("serial");
    QTest::newRow("ampersand") << "a&calc";
    QTest::newRow("pipe") << "x|y";
    QTest::newRow("quotes") << "\"q\"";
    QTest::newRow("percent variable") << "%PATH%";
    QTest::newRow("command substitution") << "$(id)";
    QTest::newRow("backquotes and semicolon") << "`id`;id";
}
