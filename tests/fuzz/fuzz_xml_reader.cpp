// libFuzzer entry point: any bytes as a settings file. The reader either
// gives a document or a fault with a line inside the input; a document
// written out reads back and writes the very same bytes again.
#include "settings/ValueText.h"
#include "settings/XmlParseError.h"
#include "settings/XmlReader.h"
#include "settings/XmlWriter.h"

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool holds)
{
    if (!holds)
        std::abort();
}

void convertValues(const XmlElement &element)
{
    for (const auto &child : element.children()) {
        check(ValueText::toInteger(child->text()) >= -2147483647 - 1);
        ValueText::toBoolean(child->text());
        convertValues(*child);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const XmlDocument document = XmlReader::read(bytes);
        convertValues(document.root());
        check(document.root().findChild("KelvoLDE") == document.root().findChild("kelvolde"));
        const QByteArray written = XmlWriter::write(document);
        check(XmlWriter::write(XmlReader::read(written)) == written);
    } catch (const XmlParseError &error) {
        check(error.line() >= 1 && error.line() <= bytes.count('\n') + 1);
        check(!error.fault().isEmpty());
    }
    return 0;
}
