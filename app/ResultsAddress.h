#pragma once
// The address of the examining body's results page.

#include <QString>
#include <QUrl>

// Scheme and host from the settings, then "scoreexam.asp" with the keys m, e1
// and e2 in this order, each value percent-encoded.
QUrl resultsAddress(const QString& m, const QString& e1, const QString& e2);
