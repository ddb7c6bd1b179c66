// Reading time of the RTF reader for one paragraph of many runs, and for the
// hostile inputs a damaged database could hold. Run by hand:
//   QT_QPA_PLATFORM=offscreen build/bench/bench_rtfreader
// Each line gives the input, its size and the best of three runs of: reading
// into a bare document, and reading into a document 600 px wide and laying it
// out (as the exam window shows it; Qt's own line breaking of one paragraph
// of many runs is most of that time).
#include "platform/richtext/RtfReader.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTextDocument>

#include <cstdio>
#include <random>

namespace {

QByteArray boldToggles(int runs)
{
    QByteArray rtf = "{\\rtf1\\ansi ";
    for (int k = 0; k < runs; ++k)
        rtf += (k % 2 ? "\\b0 x" : "\\b x");
    return rtf + "}";
}

QByteArray strayBraces(int bytes)
{
    // Past the document's first group every brace is shown as text.
    return "{\\rtf1 x}" + QByteArray(bytes, '}') + "y}";
}

QByteArray randomBytes(int bytes)
{
    std::mt19937 rng(12);
    QByteArray rtf = "{\\rtf1";
    for (int k = 0; k < bytes; ++k)
        rtf += char(rng() & 0xFF);
    return rtf;
}

QByteArray paragraphs(int count)
{
    QByteArray rtf = "{\\rtf1\\ansi ";
    for (int k = 0; k < count; ++k)
        rtf += "Line of a question\\par ";
    return rtf + "}";
}

double bestMs(const QByteArray& rtf, bool laidOut)
{
    double best = 1e300;
    for (int round = 0; round < 3; ++round) {
        QTextDocument doc;
        if (laidOut)
            doc.setTextWidth(600);
        QElapsedTimer t;
        t.start();
        richtext::readRtf(rtf, &doc);
        if (laidOut)
            (void)doc.size(); // the layout the view would ask for
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

void line(const char* what, int n, const QByteArray& rtf)
{
    std::printf("%-28s %7d %9lld B %10.1f ms %10.1f ms\n", what, n, static_cast<long long>(rtf.size()),
        bestMs(rtf, false), bestMs(rtf, true));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    std::printf("%-28s %7s %11s %13s %13s\n", "input", "n", "size", "read", "+ laid out");
    for (int runs = 1000; runs <= 32000; runs *= 2)
        line("bold toggles in a paragraph", runs, boldToggles(runs));
    line("stray braces", 100000, strayBraces(100000));
    line("random bytes after {\\rtf1", 1 << 20, randomBytes(1 << 20));
    line("paragraphs", 100000, paragraphs(100000));
    return 0;
}
