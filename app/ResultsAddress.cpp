/*
 * Builds the results-page URL from the settings' scheme and host and three values.
 */
#include "app/ResultsAddress.h"

#include "platform/Settings.h"

QUrl resultsAddress(const QString& m, const QString& e1, const QString& e2)
{
    const platform::Settings& s = platform::settings();
    // The host goes through toAce, and each value is percent-encoded, so an & or = in a value
    // stays inside that value.
    const QByteArray text = s.resultsScheme.toLatin1() + "://" + QUrl::toAce(s.resultsHost) + "/scoreexam.asp" + "?m="
        + QUrl::toPercentEncoding(m) + "&e1=" + QUrl::toPercentEncoding(e1) + "&e2=" + QUrl::toPercentEncoding(e2);
    return QUrl::fromEncoded(text, QUrl::StrictMode);
}
