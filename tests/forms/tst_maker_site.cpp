// The maker's site: one host in every address and in the short form.
#include "forms/MakerSite.h"

#include <QtTest>

class MakerSiteTest : public QObject {
    Q_OBJECT

private slots:
    void pagesAreOnTheHost_data();
    void pagesAreOnTheHost();
    void shortHostDropsOnlyALeadingWww();
};

void MakerSiteTest::pagesAreOnTheHost_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("query");
    QTest::addRow("help") << MakerSite::helpPage() << QStringLiteral("program=vuderari");
    QTest::addRow("Q&A") << MakerSite::qnaPage() << QStringLiteral("go=qna&product=vuderari");
    QTest::addRow("donate") << MakerSite::donatePage() << QStringLiteral("go=donate&product=vuderari");
}

void MakerSiteTest::pagesAreOnTheHost()
{
    QFETCH(QString, page);
    QFETCH(QString, query);
    // StrictMode refuses malformed text instead of repairing it, so an unescaped space in an
    // address fails the isValid check.
    const QUrl url(page, QUrl::StrictMode);
    QVERIFY(url.isValid());
    QCOMPARE(url.scheme(), QStringLiteral("http"));
    QCOMPARE(url.host(), MakerSite::host());
    QCOMPARE(url.path(), QStringLiteral("/helper.php"));
    QCOMPARE(url.query(), query);
}

void MakerSiteTest::shortHostDropsOnlyALeadingWww()
{
    const QString host = MakerSite::host();
    QVERIFY(!host.isEmpty());
    QVERIFY(host.endsWith(MakerSite::shortHost()));
    QVERIFY(!MakerSite::shortHost().startsWith(QStringLiteral("www.")));
    QCOMPARE(host.startsWith(QStringLiteral("www.")) ? host.mid(4) : host, MakerSite::shortHost());
}

QTEST_GUILESS_MAIN(MakerSiteTest)
#include "tst_maker_site.moc"
