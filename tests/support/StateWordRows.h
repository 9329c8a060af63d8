#pragma once

#include <QtTest>

// The stored language and the words the program gives a key's state in it:
// columns "language", "off" and "on", one row per language.
inline void addStateWordRows()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("off");
    QTest::addColumn<QString>("on");
    QTest::addRow("English") << "English" << "Off" << "On";
    QTest::addRow("Korean") << "Korea" << "꺼짐" << "켜짐";
}
