// The options dialog's own controls, typed into and chosen from as a user
// does, through the toolkit's key events.
#include "controls/ColorList.h"
#include "controls/DesignFonts.h"
#include "controls/FlatButton.h"
#include "controls/FontList.h"
#include "controls/NumberField.h"

#include <QFile>
#include <QFontDatabase>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QtTest>

// Tests the number field, colour list, font list and flat buttons on their own, without the dialog
// that holds them. The tests build a control on the stack, change it by its setter or by key
// events sent straight to it, and read the result through its accessors. Slots ending in _data
// supply the rows for the slot of the same name. There is no per-test setup, so font substitutes
// and fonts added to the application stay in force for the tests that run later.
class OptionControlsTest : public QObject {
    Q_OBJECT
private slots:
    void numberFieldTyping_data();
    void numberFieldTyping();
    void numberFieldArrowsAndSetting();
    void colorListEntries();
    void colorListKeepsUnknownValue();
    void fontListFamilies();
    void fontListSelection_data();
    void fontListSelection();
    void fontListMarks();
    void fontListNamesAFamilyOfTwoFoundriesOnce();
    void flatButtonArrowsMoveInTheGroup_data();
    void flatButtonArrowsMoveInTheGroup();
};

// "shown" and "value" are read while the field still has the focus, "afterLeaving" once it has
// lost it. The range is 8 to 35, applied to the text on leaving: 40 reads as 40 while typed and
// becomes 35 afterwards.
void OptionControlsTest::numberFieldTyping_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("afterLeaving");
    QTest::addRow("in range") << "12" << "12" << 12 << "12";
    // Refused key by key: from "2a0b" the 2 and the 0 stay, giving 20.
    QTest::addRow("letters refused") << "2a0b" << "20" << 20 << "20";
    QTest::addRow("too large, read as typed until left") << "40" << "40" << 40 << "35";
    QTest::addRow("too small") << "5" << "5" << 5 << "8";
    QTest::addRow("signed") << "+12" << "+12" << 12 << "12";
    // These characters are accepted, but the text is no integer, so the value falls back to the
    // lower bound, 8, as it does for a lone minus and for an empty field.
    QTest::addRow("decimal separator: not an integer") << "1.5" << "1.5" << 8 << "8";
    QTest::addRow("lone minus") << "-" << "-" << 8 << "8";
    QTest::addRow("empty") << "" << "" << 8 << "8";
}

void OptionControlsTest::numberFieldTyping()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, value);
    QFETCH(QString, afterLeaving);
    QWidget window;
    NumberField field(8, 35, &window);
    // A second place for the focus to go, so that the field can be left.
    QLineEdit other(&window);
    other.move(0, 40);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    field.setFocus();
    // The field starts out showing its minimum, so that text is cleared before typing.
    QTest::keyClick(&field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&field, Qt::Key_Delete);
    QTest::keyClicks(&field, typed);
    QCOMPARE(field.text(), shown);
    QCOMPARE(field.value(), value);
    other.setFocus();
    QTRY_COMPARE(field.text(), afterLeaving);
}

// Values set from code are brought into the range at once: 3 becomes 8 and 1000 becomes 35. The
// arrow keys step by one and stop at the ends, so Down at 8 stays at 8 and Up at 35 stays at 35.
void OptionControlsTest::numberFieldArrowsAndSetting()
{
    NumberField field(8, 35);
    QCOMPARE(field.text(), QString("8"));
    field.setValue(3);
    QCOMPARE(field.text(), QString("8"));
    QTest::keyClick(&field, Qt::Key_Down);
    QCOMPARE(field.value(), 8);
    QTest::keyClick(&field, Qt::Key_Up);
    QCOMPARE(field.value(), 9);
    field.setValue(1000);
    QCOMPARE(field.value(), 35);
    QTest::keyClick(&field, Qt::Key_Up);
    QCOMPARE(field.value(), 35);
    QTest::keyClick(&field, Qt::Key_Down);
    QCOMPARE(field.value(), 34);
}

void OptionControlsTest::colorListEntries()
{
    ColorList list;
    // The values hold red in the lowest byte, then green, then blue. Olive is 128 + 128 * 256 =
    // 32896, and Navy is 128 * 65536 = 8388608.
    const std::pair<const char *, int> expected[] = {
        {"Black", 0},         {"Maroon", 128},       {"Green", 32768},   {"Olive", 32896},
        {"Navy", 8388608},    {"Purple", 8388736},   {"Teal", 8421376},  {"Gray", 8421504},
        {"Silver", 12632256}, {"Red", 255},          {"Lime", 65280},    {"Yellow", 65535},
        {"Blue", 16711680},   {"Fuchsia", 16711935}, {"Aqua", 16776960}, {"White", 16777215}};
    QCOMPARE(list.count(), 16);
    for (int i = 0; i < 16; ++i) {
        QCOMPARE(list.itemText(i), QString(expected[i].first));
        list.setCurrentIndex(i);
        QCOMPARE(list.colorValue(), expected[i].second);
    }
    // A new list starts at Lime, not at its first entry.
    QCOMPARE(ColorList().currentText(), QString("Lime"));
    QCOMPARE(ColorList().colorValue(), 65280);
    // Swatches in the entry's colour.
    const QImage navy = list.itemIcon(4).pixmap(16, 16).toImage();
    // Navy shows the byte order: were red and blue swapped, this middle pixel would be (128, 0,
    // 0).
    QCOMPARE(navy.pixelColor(8, 8), QColor(0, 0, 128));
}

void OptionControlsTest::colorListKeepsUnknownValue()
{
    ColorList list;
    list.setColorValue(1234567);
    // The value is kept apart from the selection: with no matching entry the index is -1, yet
    // colorValue() still gives back what was set.
    QCOMPARE(list.currentIndex(), -1);
    QCOMPARE(list.colorValue(), 1234567);
    // Negative values name system colours in stored files; kept as they are.
    list.setColorValue(-16777208);
    QCOMPARE(list.colorValue(), -16777208);
    // Choosing an entry with the keyboard gives that entry's value.
    list.setColorValue(255);
    // 255 is Red, and Down moves to the entry below it, Lime.
    QTest::keyClick(&list, Qt::Key_Down);
    QCOMPARE(list.currentText(), QString("Lime"));
    QCOMPARE(list.colorValue(), 65280);
}

void OptionControlsTest::fontListFamilies()
{
    FontList list;
    QStringList names;
    for (int i = 0; i < list.count(); ++i)
        names << list.itemText(i);
    // With fewer than two names the order check below would compare nothing.
    QVERIFY(names.size() > 1);
    // A set drops duplicates, so equal sizes mean that no family is listed twice.
    QCOMPARE(names.size(), QSet<QString>(names.begin(), names.end()).size());
    for (qsizetype i = 1; i < names.size(); ++i)
        QVERIFY2(names[i - 1].compare(names[i], Qt::CaseInsensitive) <= 0,
                 qPrintable(names[i - 1] + " before " + names[i]));
    QVERIFY(names.contains("DejaVu Sans"));
    // Unlike the colour list, a new font list has nothing selected.
    QCOMPARE(list.currentIndex(), -1);
    QCOMPARE(list.fontName(), QString());
    QVERIFY(!list.isEditable());
}

// An empty "selected" means that no entry is chosen. A name matches as a whole and in any case,
// and the list's own spelling comes back: "DEJAVU sans mono" gives "DejaVu Sans Mono".
void OptionControlsTest::fontListSelection_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("selected");
    QTest::addRow("exact") << "DejaVu Sans" << "DejaVu Sans";
    QTest::addRow("other case") << "DEJAVU sans mono" << "DejaVu Sans Mono";
    QTest::addRow("not installed") << "No Such Font" << "";
    // Drawn through a substitute, as the program sets its design fonts.
    QTest::addRow("substituted design font") << "MS Sans Serif" << "MS Sans Serif";
    QTest::addRow("substituted, other case") << "ms sans serif" << "MS Sans Serif";
    QTest::addRow("substituted Korean name") << "굴림" << "굴림";
    QTest::addRow("substituted, in the about box") << "Comic Sans MS" << "Comic Sans MS";
    // The start of several installed names, but equal to none of them.
    QTest::addRow("part of a name") << "DejaVu" << "";
    QTest::addRow("empty") << "" << "";
}

void OptionControlsTest::fontListSelection()
{
    // Set before the list is built, so that the design names have their substitutes by then.
    substituteDesignFonts();
    QFETCH(QString, name);
    QFETCH(QString, selected);
    FontList list;
    // Something is selected first, so that an unknown name has to clear the selection rather than
    // just leave an empty one.
    list.setFontName("DejaVu Serif");
    list.setFontName(name);
    QCOMPARE(list.fontName(), selected);
    QCOMPARE(list.currentIndex() >= 0, !selected.isEmpty());
}

void OptionControlsTest::fontListMarks()
{
    QVERIFY(QFontDatabase::addApplicationFont(QStringLiteral(KELVO_TEST_DATA "/KelvoTestBitmap.bdf"))
            >= 0);
    // Checks the premise: the added font must really count as a bitmap font for its mark to
    // differ.
    QVERIFY(!QFontDatabase::isScalable("KelvoTestBitmap"));
    FontList list;
    const int bitmap = list.findText("KelvoTestBitmap");
    const int outline = list.findText("DejaVu Sans");
    const int otherOutline = list.findText("DejaVu Serif");
    QVERIFY(bitmap >= 0 && outline >= 0 && otherOutline >= 0);
    const auto picture = [&](int index) { return list.itemIcon(index).pixmap(12, 12).toImage(); };
    QVERIFY(!picture(bitmap).isNull());
    // Two outline fonts share one mark, so the difference below comes from the kind of font and
    // not from its name.
    QCOMPARE(picture(outline), picture(otherOutline));
    QVERIFY(picture(bitmap) != picture(outline));
}

// The toolkit names a family that two foundries offer "Family [Foundry]",
// once for each: the list shows it once, by its name alone.
void OptionControlsTest::fontListNamesAFamilyOfTwoFoundriesOnce()
{
    QFile design(QStringLiteral(KELVO_TEST_DATA "/KelvoTestBitmap.bdf"));
    QVERIFY(design.open(QIODevice::ReadOnly));
    QTemporaryDir folder;
    QFile other(folder.filePath("other.bdf"));
    QVERIFY(other.open(QIODevice::WriteOnly));
    // The foundry stands both in a property and inside the font's full name, so both are changed
    // to make a second foundry's copy.
    other.write(design.readAll().replace("FOUNDRY \"Kelvo\"", "FOUNDRY \"Other\"")
                    .replace("-Kelvo-", "-Other-"));
    // Closing writes the buffered data out, so that the font database reads a complete file.
    other.close();
    QVERIFY(QFontDatabase::addApplicationFont(design.fileName()) >= 0);
    QVERIFY(QFontDatabase::addApplicationFont(other.fileName()) >= 0);
    // Checks that the toolkit does use the bracketed form here; otherwise the list would have
    // nothing to merge.
    QVERIFY(QFontDatabase::families().contains("KelvoTestBitmap [Other]"));

    FontList list;
    QStringList shown;
    for (int i = 0; i < list.count(); ++i) {
        if (list.itemText(i).startsWith("KelvoTestBitmap"))
            shown << list.itemText(i);
    }
    QCOMPARE(shown, QStringList{"KelvoTestBitmap"});
    list.setFontName("kelvotestbitmap");
    QCOMPARE(list.fontName(), QString("KelvoTestBitmap"));
}

// Places count from 1 at the top left, row by row, so Left and Right change the number by 1 and Up
// and Down by 3: from 5, Up goes to 2 and Down to 8.
void OptionControlsTest::flatButtonArrowsMoveInTheGroup_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("to");
    QTest::addRow("centre, left") << 5 << int(Qt::Key_Left) << 4;
    QTest::addRow("centre, right") << 5 << int(Qt::Key_Right) << 6;
    QTest::addRow("centre, up") << 5 << int(Qt::Key_Up) << 2;
    QTest::addRow("centre, down") << 5 << int(Qt::Key_Down) << 8;
    QTest::addRow("top right, down") << 3 << int(Qt::Key_Down) << 6;
    QTest::addRow("bottom left, right") << 7 << int(Qt::Key_Right) << 8;
    QTest::addRow("top left, left: stays") << 1 << int(Qt::Key_Left) << 1;
    // Place 6 has the ungrouped button directly to its right, and the focus still stays put.
    QTest::addRow("middle right, right: not to a button of no group") << 6 << int(Qt::Key_Right) << 6;
}

// Nine buttons in a 3 x 3 grid, one group, beside a button of no group: the
// arrows move the focus to the neighbour that way within the group, pressing
// nothing; Space presses the focused one.
void OptionControlsTest::flatButtonArrowsMoveInTheGroup()
{
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, to);
    QWidget window;
    // Used just as the group's identity; the buttons themselves are children of the window.
    QWidget group(&window);
    std::vector<FlatButton *> buttons;
    for (int place = 1; place <= 9; ++place) {
        auto *button = new FlatButton(&window);
        // Place 6 gives column 5 % 3 = 2 and row 5 / 3 = 1, so it sits at (64, 37).
        button->setGeometry(10 + 27 * ((place - 1) % 3), 10 + 27 * ((place - 1) / 3), 25, 25);
        button->setGroup(&group);
        buttons.push_back(button);
    }
    FlatButton outsider(&window);
    // One step of 27 to the right of place 6, at (91, 37), in the middle row.
    outsider.setGeometry(10 + 27 * 3, 10 + 27, 25, 25);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    buttons[from - 1]->setFocus();
    QTest::keyClick(buttons[from - 1], Qt::Key(key));
    QCOMPARE(QApplication::focusWidget(), buttons[to - 1]);
    for (const FlatButton *button : buttons)
        QVERIFY(!button->isChecked());
    // Shows that the buttons do react to a key press, so the unpressed state above comes from the
    // arrows.
    QTest::keyClick(buttons[to - 1], Qt::Key_Space);
    QVERIFY(buttons[to - 1]->isChecked());
}

QTEST_MAIN(OptionControlsTest)
#include "tst_option_controls.moc"
