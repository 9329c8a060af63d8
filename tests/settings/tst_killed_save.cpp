// A process killed with SIGKILL in the middle of a burst of saves leaves a
// complete settings file behind: the old one or the new one, never a part.
#include "settings/XmlParseError.h"
#include "settings/XmlReader.h"

#include <QtTest>

class KilledSaveTest : public QObject {
    Q_OBJECT
private slots:
    void killedDuringSavesLeavesACompleteFile();
};

void KilledSaveTest::killedDuringSavesLeavesACompleteFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("VuderAri.xml"));
    QVERIFY(QFile::copy(QStringLiteral(KELVO_TEST_DATA "/first-run.xml"), file));

    constexpr int rounds = 100;
    for (int round = 0; round < rounds; ++round) {
        QProcess helper;
        helper.start(QStringLiteral(SETTINGS_STORE_HELPER), {QStringLiteral("loop"), dir.path()});
        // Wait until the saves are under way, then kill at a random moment.
        while (!helper.readAllStandardOutput().contains("saving"))
            QVERIFY2(helper.waitForReadyRead(10000), "the helper did not start saving");
        QThread::usleep(QRandomGenerator::global()->bounded(20000));
        helper.kill();
        QVERIFY(helper.waitForFinished());
        QCOMPARE(helper.exitStatus(), QProcess::CrashExit);

        QFile settings(file);
        QVERIFY(settings.open(QIODevice::ReadOnly));
        const QByteArray bytes = settings.readAll();
        QVERIFY2(!bytes.isEmpty(),
                 qPrintable(QStringLiteral("empty file after kill %1").arg(round)));
        try {
            const XmlDocument document = XmlReader::read(bytes);
            const XmlElement *values = document.root().findChild("KelvoLDE");
            QVERIFY(values);
            QCOMPARE(values->children().size(), size_t(15));
            const XmlElement *fontName = values->findChild("FontName");
            QVERIFY(fontName);
            QVERIFY2(fontName->text().startsWith("Loop font") ||
                         fontName->text() == "MS Sans Serif",
                     fontName->text().constData());
            QVERIFY(bytes.endsWith("</Configuration>\r\n"));
        } catch (const XmlParseError &error) {
            QFAIL(qPrintable(QStringLiteral("after kill %1: %2")
                                 .arg(round)
                                 .arg(QString::fromUtf8(error.what()))));
        }
    }
}

QTEST_GUILESS_MAIN(KilledSaveTest)
#include "tst_killed_save.moc"
