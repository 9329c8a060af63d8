// The shipped program file's resources read back as Explorer and the loader
// read them: the version information, the icon at every size it holds (the
// program's own padlock, as the art code draws it), and the application
// manifest, which the system must accept.
#include "forms/MainFormArt.h"

#include <QXmlStreamReader>
#include <QtTest>

#include <windows.h>

namespace {

const wchar_t *programFile()
{
    // Static, so the pointer handed out stays valid for the rest of the run.
    static const std::wstring path = QDir::toNativeSeparators(QStringLiteral(KELVO_SHIPPED_PROGRAM)).toStdWString();
    return path.c_str();
}

// Returns a copy of the resource's bytes, so callers may pass them to functions that want writable
// memory. A resource that is not found gives an empty array, which the callers' size checks turn
// into a failure.
QByteArray resource(HMODULE module, LPCWSTR name, LPCWSTR type)
{
    const HRSRC found = ::FindResourceW(module, name, type);
    if (!found)
        return {};
    const HGLOBAL loaded = ::LoadResource(module, found);
    return QByteArray(static_cast<const char *>(::LockResource(loaded)), int(::SizeofResource(module, found)));
}

#pragma pack(push, 2)
// One entry of an icon group as it is stored in the program file. Packed to 2 bytes, it takes 14:
// bytes sits at offset 8 and id at 12. Default packing would pad it to 16, and every entry after
// the first would be read from the wrong place.
struct GroupIconEntry {
    BYTE width, height, colours, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

} // namespace

class Win32ResourcesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void versionInformation_data();
    void versionInformation();
    void versionNumbers();
    void iconAtEverySize();
    void manifest_data();
    void manifest();
    void systemAcceptsTheManifest();

private:
    // Opened in initTestCase and read by the icon and manifest tests. The version tests and
    // systemAcceptsTheManifest go by the file's path instead.
    HMODULE m_module = nullptr;
};

void Win32ResourcesTest::initTestCase()
{
    // Maps the file for its resources only; none of the program's code runs.
    m_module = ::LoadLibraryExW(programFile(), nullptr,
                                LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    QVERIFY2(m_module, KELVO_SHIPPED_PROGRAM);
}

void Win32ResourcesTest::cleanupTestCase()
{
    if (m_module)
        ::FreeLibrary(m_module);
}

void Win32ResourcesTest::versionInformation_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    const QString version = QStringLiteral(KELVO_VERSION);
    QTest::newRow("product") << "ProductName" << "Kelvo LED";
    QTest::newRow("product version") << "ProductVersion" << version;
    QTest::newRow("file version") << "FileVersion" << version;
    QTest::newRow("description") << "FileDescription" << "Kelvo LED, the lock key indicator";
    QTest::newRow("copyright") << "LegalCopyright" << "Copyright (c) The Kelvo LED developers";
    QTest::newRow("company") << "CompanyName" << "The Kelvo LED developers";
    QTest::newRow("file name") << "OriginalFilename" << "kelvo-led.exe";
}

// Looks up one named string in the version block, in two steps: the translation table gives the
// language and code page, and these form the path to the string.
void Win32ResourcesTest::versionInformation()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(programFile(), &ignored);
    QVERIFY(size > 0);
    QByteArray block(int(size), '\0');
    QVERIFY(::GetFileVersionInfoW(programFile(), 0, size, block.data()));
    // The first language the file lists, as Explorer's Details tab takes it.
    struct Translation { WORD language, codePage; } *translations = nullptr;
    UINT length = 0;
    // VerQueryValueW copies nothing: translations, and value further down, point into block, which
    // must outlive them.
    QVERIFY(::VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation",
                             reinterpret_cast<void **>(&translations), &length));
    QVERIFY(length >= sizeof(Translation));
    // Both numbers are written as four hex digits with leading zeros: language 0x0409 and code
    // page 0x04b0 give \StringFileInfo\040904b0\ProductName.
    const QString key = QStringLiteral("\\StringFileInfo\\%1%2\\%3")
                            .arg(translations->language, 4, 16, QLatin1Char('0'))
                            .arg(translations->codePage, 4, 16, QLatin1Char('0'))
                            .arg(name);
    wchar_t *value = nullptr;
    QVERIFY2(::VerQueryValueW(block.data(), reinterpret_cast<LPCWSTR>(key.utf16()),
                              reinterpret_cast<void **>(&value), &length), qPrintable(key));
    QCOMPARE(QString::fromWCharArray(value), expected);
}

// Checks the binary version numbers, which are stored apart from the strings and could disagree
// with them. For 1.2.3 the high DWORD is 0x00010002 and the upper half of the low one is 3; the
// fourth number is not compared.
void Win32ResourcesTest::versionNumbers()
{
    DWORD ignored = 0;
    QByteArray block(int(::GetFileVersionInfoSizeW(programFile(), &ignored)), '\0');
    QVERIFY(::GetFileVersionInfoW(programFile(), 0, DWORD(block.size()), block.data()));
    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT length = 0;
    QVERIFY(::VerQueryValueW(block.data(), L"\\", reinterpret_cast<void **>(&fixed), &length));
    const QString numbers = QStringLiteral("%1.%2.%3").arg(HIWORD(fixed->dwFileVersionMS))
                                .arg(LOWORD(fixed->dwFileVersionMS)).arg(HIWORD(fixed->dwFileVersionLS));
    QCOMPARE(numbers, QStringLiteral(KELVO_VERSION));
    QCOMPARE(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
    QCOMPARE(fixed->dwFileType, DWORD(VFT_APP));
}

// Walks the icon group, turns each image into a real icon and compares it with what the art code
// draws at that size.
void Win32ResourcesTest::iconAtEverySize()
{
    const QByteArray group = resource(m_module, MAKEINTRESOURCEW(1), RT_GROUP_ICON);
    // The group starts with a header of three WORDs, 6 bytes in all, whose last one, at offset 4,
    // is the number of entries.
    QVERIFY(group.size() >= 6);
    const WORD count = *reinterpret_cast<const WORD *>(group.constData() + 4);
    // Ten images must make exactly 6 + 10 * 14 = 146 bytes, so the loop below cannot read past the
    // end of the group.
    QCOMPARE(qsizetype(group.size()), qsizetype(6 + count * sizeof(GroupIconEntry)));
    const auto *entries = reinterpret_cast<const GroupIconEntry *>(group.constData() + 6);
    QList<int> sides;
    for (int i = 0; i < count; ++i) {
        // The width is a single byte, which cannot hold 256; the format stores that size as 0.
        const int side = entries[i].width == 0 ? 256 : entries[i].width;
        sides.append(side);
        QCOMPARE(entries[i].bitCount, WORD(32));
        // The group holds only descriptions; the image itself is a separate resource, found by the
        // entry's id.
        QByteArray data = resource(m_module, MAKEINTRESOURCEW(entries[i].id), RT_ICON);
        QCOMPARE(DWORD(data.size()), entries[i].bytes);
        const HICON icon = ::CreateIconFromResourceEx(reinterpret_cast<PBYTE>(data.data()), DWORD(data.size()),
                                                      TRUE, 0x00030000, side, side, LR_DEFAULTCOLOR);
        QVERIFY2(icon, qPrintable(QString::number(side)));
        const QImage shown = QImage::fromHICON(icon).convertToFormat(QImage::Format_ARGB32);
        ::DestroyIcon(icon);
        // The ratio is fixed at 1.0 so that a scaled screen does not yield a larger pixmap than
        // the icon it is compared with.
        const QImage drawn = MainFormArt::programIcon().pixmap(QSize(side, side), 1.0).toImage()
                                 .convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(shown.size(), QSize(side, side));
        int differing = 0;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                const QRgb a = shown.pixel(x, y), b = drawn.pixel(x, y);
                const int alpha = qAbs(qAlpha(a) - qAlpha(b));
                // Colours count where the pixel shows at all.
                const int colour = qMin(qAlpha(a), qAlpha(b)) < 16 ? 0
                    : qMax(qMax(qAbs(qRed(a) - qRed(b)), qAbs(qGreen(a) - qGreen(b))), qAbs(qBlue(a) - qBlue(b)));
                // A pixel counts as different when its alpha or its worst colour channel is off by
                // more than 8: red 100 against 108 passes, 100 against 109 does not.
                differing += qMax(alpha, colour) > 8;
            }
        }
        QVERIFY2(differing == 0, qPrintable(QStringLiteral("%1 of the %2 pixel icon's pixels differ").arg(differing).arg(side)));
    }
    // The order counts too: the group must list these sizes from smallest to largest, with none
    // missing, added or repeated.
    QCOMPARE(sides, (QList<int>{16, 20, 24, 32, 40, 48, 64, 96, 128, 256}));
}

// An empty attribute means that the element's text is compared instead of an attribute's value.
void Win32ResourcesTest::manifest_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Windows 10 and 11") << "supportedOS" << "Id" << "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}";
    QTest::newRow("per-monitor v2 DPI") << "dpiAwareness" << "" << "PerMonitorV2, PerMonitor";
    QTest::newRow("per-monitor DPI before 1607") << "dpiAware" << "" << "true/pm";
    QTest::newRow("common controls") << "assemblyIdentity" << "name" << "Microsoft.Windows.Common-Controls";
    QTest::newRow("common controls 6") << "assemblyIdentity" << "version" << "6.0.0.0";
    QTest::newRow("the user's own rights") << "requestedExecutionLevel" << "level" << "asInvoker";
}

void Win32ResourcesTest::manifest()
{
    QFETCH(QString, element);
    QFETCH(QString, attribute);
    QFETCH(QString, expected);
    const QByteArray text = resource(m_module, MAKEINTRESOURCEW(1), RT_MANIFEST);
    QVERIFY(!text.isEmpty());
    QXmlStreamReader xml(text);
    QStringList values;
    // Collects the values of every element with this name, since one such as assemblyIdentity may
    // occur more than once; the row passes if any of them matches. Names are compared without
    // their namespace prefix.
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == element)
            values.append(attribute.isEmpty() ? xml.readElementText() : xml.attributes().value(attribute).toString());
    }
    // A parse error also ends the loop, so it is checked before the values, which would then be
    // incomplete.
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QVERIFY2(values.contains(expected), qPrintable(values.join(QStringLiteral(" | "))));
}

// Has Windows itself parse the manifest by building an activation context from it, which can fail
// on a manifest that is well-formed XML and passes the rows above.
void Win32ResourcesTest::systemAcceptsTheManifest()
{
    ACTCTXW context{};
    context.cbSize = sizeof(context);
    // Tells the call that lpResourceName is filled in, so it takes the manifest from that resource
    // of the program file.
    context.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    context.lpSource = programFile();
    context.lpResourceName = MAKEINTRESOURCEW(1);
    const HANDLE handle = ::CreateActCtxW(&context);
    // Failure is reported as INVALID_HANDLE_VALUE, not as null, so a plain null check would miss
    // it.
    QVERIFY2(handle != INVALID_HANDLE_VALUE, qPrintable(QString::number(::GetLastError())));
    ::ReleaseActCtx(handle);
}

QTEST_MAIN(Win32ResourcesTest)
#include "tst_win32_resources.moc"
