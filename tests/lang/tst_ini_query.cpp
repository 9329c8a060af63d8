// build/ini-query as another reader's user runs it: key names or one value,
// in UTF-8 whatever the file's encoding, and nothing for what is missing.
#include <QProcess>
#include <QtTest>

// Starts the ini-query program once for each row and compares all it prints on standard output.
// The arguments are the file, the section and, for a single value, the key; with no key the names
// are listed one to a line.
class IniQueryTest : public QObject {
    Q_OBJECT
private slots:
    void prints_data();
    void prints();
};

void IniQueryTest::prints_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("output");

    const QString cp949 = QStringLiteral(KELVO_TEST_DATA "/korean-cp949.dat");
    QTest::addRow("key names") << QStringList{cp949, "mainform"}
                               << QByteArray("Caption\nacOption\nacQnA\n확인\n");
    QTest::addRow("a value, code page 949 printed as UTF-8") << QStringList{cp949, "MainForm", "acqna"}
                                                             << QByteArray("Q&&A 게시판\n");
    QTest::addRow("a Hangul key, quotes kept inside") << QStringList{cp949, "MainForm", "확인"}
                                                      << QByteArray("버튼 \"확인\"\n");
    // Nothing found still means exit code 0, as prints() checks for each row, so a caller sees a
    // miss by the empty output alone.
    QTest::addRow("missing key") << QStringList{cp949, "MainForm", "nothing"} << QByteArray();
    QTest::addRow("missing section") << QStringList{cp949, "OptionForm"} << QByteArray();
    QTest::addRow("missing file") << QStringList{cp949 + ".missing", "MainForm", "Caption"}
                                  << QByteArray();
}

void IniQueryTest::prints()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, output);
    QProcess query;
    query.start(QStringLiteral(KELVO_INI_QUERY), arguments);
    // This also fails if the program cannot be started or runs past Qt's 30 seconds.
    QVERIFY(query.waitForFinished());
    QCOMPARE(query.exitStatus(), QProcess::NormalExit);
    QCOMPARE(query.exitCode(), 0);
    QCOMPARE(query.readAllStandardOutput(), output);
}

QTEST_GUILESS_MAIN(IniQueryTest)
#include "tst_ini_query.moc"
