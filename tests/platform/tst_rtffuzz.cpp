// Seeded random mutations of our RTF fixtures: the reader must neither crash
// nor hang on a broken document, and must read the same bytes the same way.
#include "platform/richtext/RtfReader.h"
#include "platform/testing/FromBinary.h"

#include <QDir>
#include <QFile>
#include <QTextDocument>
#include <QtTest>

#include <random>

namespace {

// Fragments that steer the reader into its less travelled paths.
const QList<QByteArray> kTokens{"{", "}", "\\", "\\'", "\\'e9", "\\*", "{\\*\\x ", "\\par ", "\\pard", "\\plain",
    "\\u-1", "\\u65535?", "\\u-10179", "\\uc9 ", "\\uc0", "\\bin", "\\bin7 ", "\\bin99999999 ", "{\\pict\\pngblip ",
    "{\\pict ", "\\picw99999", "\\pichgoal-5", "\\picscalex0", "\\picwgoal31680", "\\fs0", "\\fs-4", "\\f2 ", "\\f-1",
    "\\fi-99999", "\\li99999", "\\sl-1", "\\sl0\\slmult1", "\\sl1\\slmult1", "\\tx0", "\\tx99999", "\\deftab0",
    "\\cf99", "\\cf-3", "{\\fonttbl{\\f2\\fcharset2 Symbol;}}", "{\\colortbl;\\red999;}", "\\sub", "\\super", "\\line",
    "\\tab", "\\ql\\qc\\qr\\qj", "\\b\\i\\ul", "\xCF", "\x83", "\xF0\x9F\x98", "\xFF", "\0", "\\-", "\\~", "\\_",
    "\\\r\n", "}}}}}", "{{{{{", "\\shppict", "{\\nonshppict ", "\\jpegblip", "\\wmetafile8", "89504E470D0A1A0A",
    "\\rtf1"};

QList<QByteArray> seeds()
{
    QList<QByteArray> out;
    const QDir dir(platform::testing::fromBinary(RTF_FIXTURES));
    for (const QString& name : dir.entryList({QStringLiteral("*.rtf")}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            out << f.readAll();
    }
    return out;
}

QByteArray mutate(QByteArray data, std::mt19937& rng)
{
    auto pick
        = [&rng](qsizetype n) { return std::uniform_int_distribution<qsizetype>(0, std::max<qsizetype>(0, n))(rng); };
    const int edits = 1 + int(pick(7));
    for (int e = 0; e < edits; ++e) {
        const qsizetype at = pick(data.size());
        switch (pick(5)) {
        case 0: // flip a byte
            if (at < data.size())
                data[at] = char(pick(255));
            break;
        case 1: // insert a token
            data.insert(at, kTokens[pick(kTokens.size() - 1)]);
            break;
        case 2: // delete a run
            data.remove(at, pick(32));
            break;
        case 3: // repeat a run
            data.insert(at, data.mid(at, pick(64)));
            break;
        case 4: // cut the document short
            data.truncate(at);
            break;
        default: // swap a digit for a long number
            data.insert(at, QByteArray::number(qint64(pick(1LL << 40))));
            break;
        }
    }
    return data;
}

} // namespace

class TestRtfFuzz : public QObject {
    Q_OBJECT
private slots:
    void mutatedFixtures();
};

void TestRtfFuzz::mutatedFixtures()
{
    const QList<QByteArray> base = seeds();
    QVERIFY(base.size() >= 4);
    std::mt19937 rng(20240613u);
    QTextDocument doc;
    QTextDocument again;
    for (int n = 0; n < 5000; ++n) {
        const QByteArray input = mutate(base[n % base.size()], rng);
        const richtext::ReadResult r = richtext::readRtf(input, &doc);
        if (!r.ok) {
            QVERIFY(doc.isEmpty());
            continue;
        }
        QVERIFY(doc.size().height() >= 0); // lays the document out
        richtext::readRtf(input, &again);
        QVERIFY2(doc.toPlainText() == again.toPlainText(), qPrintable(QStringLiteral("mutation %1").arg(n)));
        QVERIFY(r.unknownWords.size() <= 64 && r.unknownDestinations.size() <= 64);
    }
}

QTEST_MAIN(TestRtfFuzz)
#include "tst_rtffuzz.moc"
