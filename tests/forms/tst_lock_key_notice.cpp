// What a click that can switch nothing tells the user: once per run for each
// reason, in the language in force, and for a copy KDE Plasma does not grant
// its interfaces, the menu entry that would.
#include "forms/LockKeyNotice.h"
#include "platform/Backend.h"

#include <QMessageBox>
#include <QRegularExpression>
#include <QWidget>
#include <QtTest>

Q_DECLARE_METATYPE(LockControl)

namespace {

QList<QMessageBox *> notices(const QWidget &parent)
{
    return parent.findChildren<QMessageBox *>(QStringLiteral("LockKeyNotice"));
}

} // namespace

class LockKeyNoticeTest : public QObject {
    Q_OBJECT
private slots:
    void eachReasonIsToldOnceInTheLanguageInForce_data();
    void eachReasonIsToldOnceInTheLanguageInForce();
    void aKeyThatCanBeSwitchedTellsNothing();
};

void LockKeyNoticeTest::eachReasonIsToldOnceInTheLanguageInForce_data()
{
    QTest::addColumn<LockControl>("why");
    QTest::addColumn<bool>("korean");
    QTest::addColumn<QStringList>("mentions");
    const QString entry = QStringLiteral(
        "Exec=\"%1\"\nX-KDE-Wayland-Interfaces=org_kde_kwin_keystate,org_kde_kwin_fake_input")
                              .arg(chooseBackend()->programFilePath());
    QTest::addRow("no way, English") << LockControl::NotOffered << false
                                     << QStringList{"Num Lock", "no program"};
    QTest::addRow("no way, Korean") << LockControl::NotOffered << true
                                    << QStringList{"Num Lock", "키보드"};
    QTest::addRow("no grant, English") << LockControl::NotGranted << false
                                       << QStringList{entry, "start Kelvo LED again"};
    QTest::addRow("no grant, Korean") << LockControl::NotGranted << true
                                      << QStringList{entry, "다시 시작"};
}

void LockKeyNoticeTest::eachReasonIsToldOnceInTheLanguageInForce()
{
    QFETCH(LockControl, why);
    QFETCH(bool, korean);
    QFETCH(QStringList, mentions);
    QWidget parent;
    LockKeyNotice notice(chooseBackend()->programFilePath());
    notice.tell(why, LockKey::Num, korean, &parent);
    QCOMPARE(notices(parent).size(), 1);
    const QString text = notices(parent).first()->text();
    for (const QString &mention : mentions)
        QVERIFY2(text.contains(mention), qPrintable(text));
    static const QRegularExpression hangul(QStringLiteral("[\\x{AC00}-\\x{D7A3}]"));
    QCOMPARE(text.contains(hangul), korean);

    // Told once per run: not again for this key nor another.
    notice.tell(why, LockKey::Num, korean, &parent);
    notice.tell(why, LockKey::Caps, korean, &parent);
    notice.tellAtStart(why, korean, &parent);
    QCOMPARE(notices(parent).size(), 1);
    // The other reason is news.
    notice.tell(why == LockControl::NotGranted ? LockControl::NotOffered : LockControl::NotGranted,
                LockKey::Num, korean, &parent);
    QCOMPARE(notices(parent).size(), 2);
}

void LockKeyNoticeTest::aKeyThatCanBeSwitchedTellsNothing()
{
    QWidget parent;
    LockKeyNotice notice(chooseBackend()->programFilePath());
    notice.tell(LockControl::Available, LockKey::Caps, false, &parent);
    // At the start only the missing grant is worth a word.
    notice.tellAtStart(LockControl::NotOffered, false, &parent);
    QVERIFY(notices(parent).isEmpty());
    notice.tellAtStart(LockControl::NotGranted, false, &parent);
    QCOMPARE(notices(parent).size(), 1);
}

QTEST_MAIN(LockKeyNoticeTest)
#include "tst_lock_key_notice.moc"
