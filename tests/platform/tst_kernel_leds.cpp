// The kernel's keyboard LEDs as the Wayland keyboard reads them, on folder
// trees of the test's own laid out as /sys/class/leds is: no machine these
// tests run on has a keyboard with LEDs (nor /sys/class/leds at all).
#include "platform/wayland/KernelLeds.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// -1: no keyboard has the LED; 0 off; 1 on.
int shown(std::optional<bool> lit)
{
    return lit ? int(*lit) : -1;
}

} // namespace

class KernelLedsTest : public QObject {
    Q_OBJECT
private slots:
    void init() { m_root = std::make_unique<QTemporaryDir>(); }
    void eachKeyIsOnWhenAnyKeyboardLightsIt_data();
    void eachKeyIsOnWhenAnyKeyboardLightsIt();
    void everyReadSeesTheLedAsItIsNow();
    void keyboardsPluggedInOrOutAreFound();

private:
    void setLed(const QString &entry, const QByteArray &brightness);

    std::unique_ptr<QTemporaryDir> m_root;
};

// One LED folder with its brightness file, as the kernel makes it.
void KernelLedsTest::setLed(const QString &entry, const QByteArray &brightness)
{
    QVERIFY(QDir(m_root->path()).mkpath(entry));
    QFile file(m_root->filePath(entry + "/brightness"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(brightness + '\n');
}

void KernelLedsTest::eachKeyIsOnWhenAnyKeyboardLightsIt_data()
{
    QTest::addColumn<QStringList>("leds"); // entry=brightness
    QTest::addColumn<QList<int>>("expected"); // Caps, Num, Scroll
    QTest::addRow("no keyboard LEDs") << QStringList{} << QList<int>{-1, -1, -1};
    QTest::addRow("one keyboard, Caps Lock on")
        << QStringList{"input3::capslock=1", "input3::numlock=0", "input3::scrolllock=0"}
        << QList<int>{1, 0, 0};
    QTest::addRow("the second of two keyboards lit")
        << QStringList{"input3::capslock=0", "input12::capslock=1", "input3::numlock=0",
                       "input12::numlock=0"}
        << QList<int>{1, 0, -1};
    QTest::addRow("a brightness above one")
        << QStringList{"input5::scrolllock=255"} << QList<int>{-1, -1, 1};
    QTest::addRow("other LEDs and names are not keyboards' lock keys")
        << QStringList{"input3::kana=1", "phy0-led=1", "inputX::capslock=1",
                       "input3::capslock.old=1", "xinput3::capslock=1", "input4::numlock=1"}
        << QList<int>{-1, 1, -1};
}

void KernelLedsTest::eachKeyIsOnWhenAnyKeyboardLightsIt()
{
    QFETCH(QStringList, leds);
    QFETCH(QList<int>, expected);
    for (const QString &led : leds)
        setLed(led.section('=', 0, 0), led.section('=', 1).toLatin1());
    KernelLeds reader(m_root->path());
    QCOMPARE(shown(reader.isOn(LockKey::Caps)), expected[0]);
    QCOMPARE(shown(reader.isOn(LockKey::Num)), expected[1]);
    QCOMPARE(shown(reader.isOn(LockKey::Scroll)), expected[2]);
}

// The kernel tells no one of a change: each read must look again.
void KernelLedsTest::everyReadSeesTheLedAsItIsNow()
{
    setLed("input2::capslock", "0");
    KernelLeds reader(m_root->path());
    for (const int on : {1, 0, 1}) {
        setLed("input2::capslock", QByteArray::number(on));
        QCOMPARE(shown(reader.isOn(LockKey::Caps)), on);
    }
}

void KernelLedsTest::keyboardsPluggedInOrOutAreFound()
{
    KernelLeds reader(m_root->path());
    QCOMPARE(shown(reader.isOn(LockKey::Num)), -1);
    setLed("input9::numlock", "1");
    QTRY_COMPARE_WITH_TIMEOUT(shown(reader.isOn(LockKey::Num)), 1, 10000);
    QVERIFY(QDir(m_root->filePath("input9::numlock")).removeRecursively());
    QTRY_COMPARE_WITH_TIMEOUT(shown(reader.isOn(LockKey::Num)), -1, 10000);
}

QTEST_GUILESS_MAIN(KernelLedsTest)
#include "tst_kernel_leds.moc"
