// A process killed with SIGKILL in the middle of a burst of saves leaves a
// complete settings file behind: the old one or the new one, never a part,
// also where the folder forbids a new file and the file is rewritten in
// place. A temporary file it leaves is removed by the next start.
#include "settings/XmlParseError.h"
#include "settings/XmlReader.h"

#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uid_t nobody = 65534;

bool isTemporaryName(const QString &entry)
{
    return QRegularExpression(QStringLiteral("^VuderAri\\.xml\\.saving-[A-Za-z0-9]{6}$"))
        .match(entry)
        .hasMatch();
}

// Up to the blanks and zero bytes an unfinished rewrite in place leaves.
QByteArray withoutPadding(QByteArray bytes)
{
    while (bytes.endsWith(' ') || bytes.endsWith('\0'))
        bytes.chop(1);
    return bytes;
}

// The moments of the kills follow from one seed, printed so that a failure
// can be replayed: KELVO_KILL_SEED=N runs the same moments again.
quint32 killSeed()
{
    bool given = false;
    const quint32 seed = qEnvironmentVariable("KELVO_KILL_SEED").toUInt(&given);
    return given ? seed : QRandomGenerator::system()->generate();
}

} // namespace

class KilledSaveTest : public QObject {
    Q_OBJECT
private slots:
    void killedDuringSavesLeavesACompleteFile_data();
    void killedDuringSavesLeavesACompleteFile();
};

void KilledSaveTest::killedDuringSavesLeavesACompleteFile_data()
{
    QTest::addColumn<bool>("inPlace");
    QTest::addRow("replaced by rename") << false;
    QTest::addRow("rewritten in place") << true;
}

void KilledSaveTest::killedDuringSavesLeavesACompleteFile()
{
    QFETCH(bool, inPlace);
    QTemporaryDir dir, helperDir;
    QVERIFY(dir.isValid() && helperDir.isValid());
    const QString file = dir.filePath(QStringLiteral("VuderAri.xml"));
    QVERIFY(QFile::copy(QStringLiteral(KELVO_TEST_DATA "/first-run.xml"), file));
    QString program = QStringLiteral(SETTINGS_STORE_HELPER);
    QStringList prefix;
    if (inPlace) {
        // Root may write any folder: the helper then runs as nobody, who owns the file.
        if (::geteuid() == 0) {
            const QString copy = helperDir.filePath(QStringLiteral("settings_store_helper"));
            QVERIFY(QFile::copy(program, copy));
            QVERIFY(QFile::setPermissions(helperDir.path(), QFile::ReadOwner | QFile::ExeOwner |
                                                                QFile::ExeOther));
            QCOMPARE(::chown(QFile::encodeName(file).constData(), nobody, nobody), 0);
            prefix = {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                      QStringLiteral("--clear-groups"), copy};
            program = QStringLiteral("setpriv");
        }
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner |
                                                QFile::ReadOther));
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner |
                                                      QFile::ReadOther | QFile::ExeOther));
    }
    const auto start = [&](QProcess &helper, const QString &mode) {
        helper.start(program, prefix + QStringList{mode, dir.path(), QStringLiteral("Tahoma")});
    };

    const quint32 seed = killSeed();
    qInfo("kill moments from KELVO_KILL_SEED=%u", seed);
    QRandomGenerator moments(seed);
    constexpr int rounds = 100;
    for (int round = 0; round < rounds; ++round) {
        QProcess helper;
        start(helper, QStringLiteral("loop"));
        // Wait until the saves are under way, then kill at a random moment.
        while (!helper.readAllStandardOutput().contains("saving"))
            QVERIFY2(helper.waitForReadyRead(10000), "the helper did not start saving");
        QThread::usleep(moments.bounded(20000));
        helper.kill();
        QVERIFY(helper.waitForFinished());
        QCOMPARE(helper.exitStatus(), QProcess::CrashExit);

        // At most the one temporary file of the killed save: each start
        // removes what the one before left.
        const QStringList others =
            QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name).filter(
                QRegularExpression(QStringLiteral("^(?!VuderAri\\.xml$)")));
        QVERIFY2(others.size() <= 1 && std::all_of(others.begin(), others.end(), isTemporaryName),
                 qPrintable(others.join(QLatin1Char(' '))));
        QVERIFY(!inPlace || others.isEmpty());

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
            QVERIFY(withoutPadding(bytes).endsWith("</Configuration>\r\n"));
        } catch (const XmlParseError &error) {
            QFAIL(qPrintable(QStringLiteral("after kill %1: %2")
                                 .arg(round)
                                 .arg(QString::fromUtf8(error.what()))));
        }
    }

    QProcess last;
    start(last, QStringLiteral("save"));
    QVERIFY(last.waitForFinished(10000));
    QCOMPARE(last.exitCode(), 0);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("VuderAri.xml")});
    QFile settings(file);
    QVERIFY(settings.open(QIODevice::ReadOnly));
    QVERIFY(settings.readAll().contains("<FontName>Tahoma</FontName>"));
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QTEST_GUILESS_MAIN(KilledSaveTest)
#include "tst_killed_save.moc"
