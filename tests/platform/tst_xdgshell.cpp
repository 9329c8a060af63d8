// Opening addresses: each reaches the desktop's handler once, as given; a
// bare host name as a web address.
#include "BrowserStandIn.h"

#include "platform/Platform.h"

#include <QGuiApplication>
#include <QtTest>

class XdgShellTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void opensEachAddressOnce_data();
    void opensEachAddressOnce();

private:
    BrowserStandIn m_browser;
    std::unique_ptr<Platform> m_platform;
};

void XdgShellTest::initTestCase()
{
    QVERIFY(m_browser.isValid());
    m_platform = chooseBackend()->createPlatform();
    QVERIFY(m_platform->shell);
}

void XdgShellTest::opensEachAddressOnce_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("handed");
    QTest::addColumn<int>("show");
    const QString page = QStringLiteral("http://www.kelvo-led.example/helper.php?go=qna&product=vuderari");
    QTest::addRow("web page") << page << page << int(Shell::ShowCommand::ShowNormal);
    QTest::addRow("bare host") << QStringLiteral("www.kelvo-led.example")
                               << QStringLiteral("http://www.kelvo-led.example")
                               << int(Shell::ShowCommand::Show);
    QTest::addRow("secure page") << QStringLiteral("https://kelvo-led.example/a%20b")
                                 << QStringLiteral("https://kelvo-led.example/a%20b")
                                 << int(Shell::ShowCommand::Show);
}

void XdgShellTest::opensEachAddressOnce()
{
    QFETCH(QString, address);
    QFETCH(QString, handed);
    QFETCH(int, show);
    const int before = int(m_browser.opened().size());
    m_platform->shell->open(nullptr, address, Shell::ShowCommand(show));
    const QStringList opened = m_browser.waitForOpened(before + 1);
    QCOMPARE(opened.mid(before), QStringList{handed});
}

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    XdgShellTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_xdgshell.moc"
