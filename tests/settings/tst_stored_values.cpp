// The stored values through their keys, and the stored language's meaning.
#include "platform/Backend.h"
#include "settings/FormStorage.h"
#include "settings/Language.h"
#include "settings/StoredKey.h"
#include "settings/StoredValue.h"
#include "settings/XmlFileStorage.h"

#include <QtTest>

class StoredValuesTest : public QObject {
    Q_OBJECT
private slots:
    void keysAndNamesMeetInOneValue();
    void readsConvertToTheKeysKind_data();
    void readsConvertToTheKeysKind();
    void language_data();
    void language();
};

// A key and the name in any letter case reach the same stored value.
void StoredValuesTest::keysAndNamesMeetInOneValue()
{
    QTemporaryDir folder;
    XmlFileStorage file(folder.path(), chooseBackend()->createFileAccess());
    FormStorage store(defaultStoredValues(), file);

    QCOMPARE(store.read(Stored::FontName), QString("MS Sans Serif"));
    store.set(Stored::FontName, QStringLiteral("Gulim"));
    QCOMPARE(store.readValue("FONTNAME"), QVariant(QString("Gulim")));
    store.setValue("aligntype", 7);
    QCOMPARE(store.read(Stored::AlignType), 7);
    store.set(Stored::isNumIcon, false);
    QCOMPARE(store.readValue("isNumIcon"), QVariant(false));
    // A set by key keeps the kind, so the next save writes it in that form.
    QCOMPARE(store.readValue("isNumIcon").typeId(), QMetaType::Bool);
}

void StoredValuesTest::readsConvertToTheKeysKind_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("fontSize");
    QTest::addColumn<bool>("capsLed");
    QTest::addColumn<QString>("language");
    QTest::addRow("a number as text") << QVariant("12") << 12 << true << "12";
    QTest::addRow("a word") << QVariant("false") << 0 << false << "false";
    QTest::addRow("a boolean") << QVariant(true) << 1 << true << "true";
}

// A value set in another kind than its key's is converted when it is read.
void StoredValuesTest::readsConvertToTheKeysKind()
{
    QFETCH(QVariant, value);
    QTemporaryDir folder;
    XmlFileStorage file(folder.path(), chooseBackend()->createFileAccess());
    FormStorage store(defaultStoredValues(), file);
    for (const char *name : {"FontSize", "isCapsLed", "Language"})
        store.setValue(QString::fromLatin1(name), value);
    QTEST(store.read(Stored::FontSize), "fontSize");
    QTEST(store.read(Stored::isCapsLed), "capsLed");
    QTEST(store.read(Stored::Language), "language");
}

void StoredValuesTest::language_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Language>("expected");
    QTest::addRow("Korea") << "Korea" << Language::Korea;
    QTest::addRow("English") << "English" << Language::English;
    // Compared exactly: other spellings are not settled.
    QTest::addRow("lower case") << "korea" << Language::Unsettled;
    QTest::addRow("the language's own name") << "Korean" << Language::Unsettled;
    QTest::addRow("a trailing blank") << "English " << Language::Unsettled;
    QTest::addRow("empty") << "" << Language::Unsettled;
}

void StoredValuesTest::language()
{
    QFETCH(QString, text);
    QFETCH(Language, expected);
    QCOMPARE(languageFromText(text), expected);
    QTemporaryDir folder;
    XmlFileStorage file(folder.path(), chooseBackend()->createFileAccess());
    FormStorage store(defaultStoredValues(), file);
    store.set(Stored::Language, text);
    QCOMPARE(storedLanguage(store), expected);
    // A settled language is stored as the text it was read from.
    if (expected != Language::Unsettled)
        QCOMPARE(textOf(expected), text);
    else
        QVERIFY(textOf(expected).isEmpty());
}

QTEST_GUILESS_MAIN(StoredValuesTest)
#include "tst_stored_values.moc"
