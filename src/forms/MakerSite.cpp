/*
 * Builds the page addresses from the host name compiled in as KELVO_MAKER_HOST: each page is
 * helper.php on host() with its own query, already written in URL form, so a change of host
 * reaches them all.
 */
#include "forms/MakerSite.h"

namespace {

QString helperPage(const char *query)
{
    return QStringLiteral("http://") + MakerSite::host() + QStringLiteral("/helper.php?") +
           QLatin1String(query);
}

} // namespace

QString MakerSite::host()
{
    return QStringLiteral(KELVO_MAKER_HOST);
}

QString MakerSite::shortHost()
{
    const QString www = QStringLiteral("www.");
    const QString full = host();
    return full.startsWith(www) ? full.mid(www.size()) : full;
}

QString MakerSite::helpPage()
{
    return helperPage("program=vuderari");
}

QString MakerSite::qnaPage()
{
    return helperPage("go=qna&product=vuderari");
}

QString MakerSite::donatePage()
{
    return helperPage("go=donate&product=vuderari");
}
