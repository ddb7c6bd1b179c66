// The question templates as shipped: plain 7-bit RTF with balanced groups,
// one picture whose stated size is the PNG's own, every placeholder once;
// filling changes the placeholders and nothing else, and the RTF reader
// shows a filled template with its picture, italic and subscript runs.

#include "platform/richtext/RtfReader.h"
#include "questions/Templates.h"

#include <QImage>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QtTest>

using Templates::Template;

// Registering Template as a metatype lets it be a QTest data column and be read back with QFETCH
// in both data-driven slots.
Q_DECLARE_METATYPE(Templates::Template)

class TestTemplates : public QObject {
    Q_OBJECT
private slots:
    void shipped_data();
    void shipped();
    void filled_data();
    void filled();
    void fillingLeavesTheSourceAlone();
};

namespace {

// Only letters and digits may sit between the double angle brackets, so "<<STDp>>" matches but "<<
// a >>" does not. The same pattern lists the placeholders in shipped() and rebuilds the expected
// fill in filled().
const QRegularExpression kPlaceholder(QStringLiteral("<<[A-Za-z0-9]+>>"));

// Groups balanced, escaped braces aside; the document is one group.
bool balanced(const QString& text)
{
    // depth counts the groups open so far. For "{\rtf1 {a}}" the depth goes 1, 2, 1, 0, and it
    // reaches 0 only on the last character, so the text passes. For "{a}{b}" the depth reaches 0
    // at index 2, before the end, so the text fails.
    int depth = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\\')) {
            // Only the first letter of a control word needs skipping, because its later letters
            // are never braces. Skipping after a backslash also keeps "\\" from escaping the
            // character that follows it.
            ++i; // an escaped character or the first letter of a control word
        } else if (c == QLatin1Char('{')) {
            ++depth;
        } else if (c == QLatin1Char('}')) {
            // Two cases fail here: a close with no open group, and a close of the outer group
            // before the final character.
            if (--depth < 0 || (depth == 0 && i != text.size() - 1))
                return false;
        }
    }
    // Groups still open at the end fail. Empty text passes, since its depth never leaves 0.
    return depth == 0;
}

// shipped_data and filled_data share these rows, so both tests cover the same seven templates.
// Some columns are read only by shipped() and others only by filled().
void addRows()
{
    QTest::addColumn<Template>("which");
    // The crlf rows use CR LF line breaks and the Times New Roman/Verdana font table. The other
    // rows are a single line with an Arial font table.
    QTest::addColumn<bool>("crlf");
    // The expected pixel size of the one embedded PNG. It is compared with both the size the RTF
    // states and the size of the decoded image.
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QStringList>("placeholders"); // in the generator's filling order
    // Paragraphs shown; an empty last paragraph without a paragraph mark shows none.
    QTest::addColumn<int>("paragraphs");
    // Each listed text must appear whole as an italic fragment, so every letter has to be a run of
    // its own.
    QTest::addColumn<QStringList>("italic");
    QTest::addColumn<QStringList>("subscript");

    QTest::newRow("robust quadratic") << Template::RobustQuadratic << true << QSize(293, 49)
                                      << QStringList{"<<TARGET>>", "<<a>>", "<<b>>", "<<c>>", "<<d>>", "<<STDp>>",
                                             "<<STDt>>"}
                                      << 11 << QStringList{"y", "T", "P"} << QStringList{};
    QTest::newRow("robust cosine") << Template::RobustCosine << true << QSize(330, 98)
                                   << QStringList{"<<TARGET>>", "<<upper>>", "<<a>>", "<<b>>", "<<c>>", "<<d>>",
                                          "<<STDp>>", "<<STDt>>"}
                                   << 11 << QStringList{"y", "T", "P"} << QStringList{};
    // Each of the subscript digits "1" and "2" is expected twice for this template; see the count
    // check in filled().
    QTest::newRow("simulation power") << Template::SimulationPower << true << QSize(112, 68)
                                      << QStringList{"<<Vm>>", "<<Vs>>", "<<R1l>>", "<<R1u>>", "<<R2l>>", "<<R2u>>",
                                             "<<target>>"}
                                      << 10 << QStringList{"V", "R"} << QStringList{"1", "2"};
    QTest::newRow("simulation velocity") << Template::SimulationVelocity << true << QSize(153, 62)
                                         << QStringList{"<<Upper>>", "<<Vm>>", "<<Vs>>", "<<Km>>", "<<Ks>>"} << 10
                                         << QStringList{"t", "v", "k"} << QStringList{};
    // The tolerance rows are single-line, non-CR LF templates with no italic or subscript runs.
    QTest::newRow("tolerance beam") << Template::ToleranceBeam << false << QSize(178, 89)
                                    << QStringList{"<<P>>", "<<L>>", "<<E>>", "<<w>>", "<<h>>", "<<Lower>>",
                                           "<<Upper>>", "<<lowerP>>", "<<parameter>>"}
                                    << 14 << QStringList{} << QStringList{};
    QTest::newRow("tolerance shaft") << Template::ToleranceShaft << false << QSize(146, 80)
                                     << QStringList{"<<T>>", "<<L>>", "<<G>>", "<<r>>", "<<Lower>>", "<<Upper>>",
                                            "<<lowerP>>", "<<parameter>>"}
                                     << 14 << QStringList{} << QStringList{};
    QTest::newRow("tolerance circuit") << Template::ToleranceCircuit << false << QSize(97, 72)
                                       << QStringList{"<<V>>", "<<R>>", "<<PL>>", "<<PU>>", "<<LorU>>", "<<VorR>>"}
                                       << 12 << QStringList{} << QStringList{};
}

} // namespace

void TestTemplates::shipped_data() { addRows(); }

void TestTemplates::shipped()
{
    QFETCH(Template, which);
    QFETCH(bool, crlf);
    QFETCH(QSize, size);
    QFETCH(QStringList, placeholders);

    const QString& t = Templates::source(which);
    for (QChar c : t)
        QVERIFY2(c.unicode() < 128, "not 7-bit ASCII");
    QVERIFY(!t.contains(QLatin1String("\\u")) && !t.contains(QLatin1String("\\'")));
    QVERIFY(balanced(t));

    // Start, fonts, colours and page as every template has them.
    QVERIFY(t.startsWith(QLatin1String("{\\rtf1 \\ansi \\deff0 ")));
    QVERIFY(t.contains(QLatin1String(
        "{\\colortbl "
        ";\\red0\\green0\\blue0;\\red255\\green255\\blue255;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}")));
    // RTF measures in twips, 1440 to the inch, so this is one-inch margins on an 8.5 by 11 inch
    // page.
    QVERIFY(t.contains(QLatin1String("\\margl1440 \\margr1440 \\margt1440 \\margb1440 \\paperw12240 \\paperh15840 ")));
    if (crlf) {
        QVERIFY(t.contains(QLatin1String("{\\fonttbl {\\f0\\fnil Times New Roman;}{\\f1\\fnil Verdana;}}\r\n")));
        // The CR LF templates end with a line break, then \par, then the close of two groups.
        QVERIFY(t.endsWith(QLatin1String("\r\n\\par}}")));
        // Every line break is CR LF.
        QCOMPARE(t.count(QLatin1Char('\n')), t.count(QLatin1String("\r\n")));
        QCOMPARE(t.count(QLatin1Char('\r')), t.count(QLatin1String("\r\n")));
    } else {
        QVERIFY(t.contains(QLatin1String("{\\fonttbl {\\f0\\fnil Arial;}")));
        QVERIFY(!t.contains(QLatin1Char('\r')) && !t.contains(QLatin1Char('\n')));
    }

    // One picture, stated at the PNG's own size: 8-bit RGBA, opaque, drawn
    // dark on white.
    QCOMPARE(t.count(QLatin1String("\\pict")), 1);
    // The picture group opens after "{\kerning0 " or after a second "{". Capture 2 is \picw,
    // capture 3 is \pich, and capture 4 is the upper-case hex data that runs to the closing brace.
    static const QRegularExpression pict(
        QStringLiteral("\\{(\\\\kerning0 |\\{)\\\\pict \\\\pngblip \\\\picw(\\d+)\\\\pich(\\d+) ([0-9A-F]+)\\}"));
    const QRegularExpressionMatch m = pict.match(t);
    QVERIFY(m.hasMatch());
    // Capture 1 is "{" exactly when the row is not CR LF. Those rows also need a "}" right after
    // the match to close the doubled group.
    QCOMPARE(m.captured(1) == QLatin1String("{"), !crlf);
    if (!crlf)
        QVERIFY(t.mid(m.capturedEnd(), 1) == QLatin1String("}"));
    const QByteArray png = QByteArray::fromHex(m.captured(4).toLatin1());
    // toHex always gives an even number of digits, so an odd-length capture cannot round-trip.
    // This also confirms the digits decode with nothing lost.
    QCOMPARE(png.toHex().toUpper(), m.captured(4).toLatin1());
    // The standard eight-byte PNG file signature.
    QVERIFY(png.startsWith("\x89PNG\r\n\x1a\n"));
    // The signature is followed by the IHDR length, type, width and height, 4 bytes each, which
    // puts bit depth at offset 24 and colour type at offset 25.
    QCOMPARE(int(quint8(png[24])), 8); // bits per channel
    QCOMPARE(int(quint8(png[25])), 6); // RGBA
    const QImage image = QImage::fromData(png, "PNG");
    QVERIFY(!image.isNull());
    // The stated \picw and \pich must equal the decoded image size, and that size must equal the
    // row's size.
    QCOMPARE(QSize(m.captured(2).toInt(), m.captured(3).toInt()), image.size());
    QCOMPARE(image.size(), size);
    int dark = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            QCOMPARE(c.alpha(), 255);
            QVERIFY(c.red() == c.green() && c.green() == c.blue()); // grey only
            // The pixels are grey, so red stands for all three channels; a red value below 64
            // counts as dark.
            dark += c.red() < 64;
        }
    }
    QVERIFY(dark > 50);
    QCOMPARE(image.pixelColor(0, 0), QColor(Qt::white));

    // Each placeholder once, and no others.
    QStringList found;
    // Both lists are sorted before comparing because the row gives the filling order, not the
    // order in the text. A duplicate, a missing or an extra placeholder still changes the sorted
    // list.
    for (const QRegularExpressionMatch& p : kPlaceholder.globalMatch(t))
        found << p.captured();
    QStringList expected = placeholders;
    found.sort();
    expected.sort();
    QCOMPARE(found, expected);
}

void TestTemplates::filled_data() { addRows(); }

void TestTemplates::filled()
{
    QFETCH(Template, which);
    QFETCH(QSize, size);
    QFETCH(QStringList, placeholders);
    QFETCH(int, paragraphs);
    QFETCH(QStringList, italic);
    QFETCH(QStringList, subscript);

    // Values of every length, signs, decimals and words.
    const QStringList texts{"-1234567", "0.5", "upper", "25000", "-0.0001234", "E", "3.3e-05", "lower", "1.7"};
    QList<Templates::Value> values;
    QMap<QString, QString> byName;
    for (int i = 0; i < placeholders.size(); ++i) {
        // values keeps the filling order for fill(), and byName holds the same texts for
        // rebuilding the expected output.
        values.append({placeholders[i], texts[i % texts.size()]});
        byName[placeholders[i]] = texts[i % texts.size()];
    }
    const QString filled = Templates::fill(which, values);

    // The source with each placeholder's place taken by its value, and
    // nothing else different.
    const QString& source = Templates::source(which);
    QString expected;
    qsizetype at = 0;
    // The expected text splices the source: it copies the text between matches and puts each value
    // in a placeholder's place. "x<<a>>y" with a set to "0.5" gives "x0.5y".
    for (const QRegularExpressionMatch& p : kPlaceholder.globalMatch(source)) {
        expected += source.mid(at, p.capturedStart() - at) + byName.value(p.captured());
        at = p.capturedEnd();
    }
    expected += source.mid(at);
    QCOMPARE(filled, expected);
    // None of the texts contains "<<", so any "<<" left over is an unfilled placeholder.
    QVERIFY(!filled.contains(QLatin1String("<<")));

    // The reader shows it: its paragraphs, the picture at its size, the
    // values, italic and subscript runs.
    QTextDocument doc;
    const richtext::ReadResult r = richtext::readRtf(filled, &doc);
    QVERIFY(r.ok);
    // Any unknown control words are joined into the failure message.
    QVERIFY2(r.unknownWords.isEmpty(), qPrintable(r.unknownWords.join(QLatin1Char(' '))));
    QVERIFY(r.unknownDestinations.isEmpty());
    QCOMPARE(r.emptyPictures, 0);
    QCOMPARE(doc.blockCount(), paragraphs);
    QList<QTextFragment> fragments;
    // A block splits into fragments wherever the character format changes, so each italic or
    // subscript run arrives as its own fragment.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            fragments << it.fragment();
    int pictures = 0;
    QStringList italics, subscripts;
    for (const QTextFragment& f : fragments) {
        const QTextCharFormat cf = f.charFormat();
        // For the image fragment, both the format's stated size and the resource stored under its
        // name must match the PNG. continue keeps the image out of the italic and subscript
        // checks.
        if (cf.isImageFormat()) {
            ++pictures;
            const QTextImageFormat img = cf.toImageFormat();
            QCOMPARE(QSizeF(img.width(), img.height()), QSizeF(size));
            const QImage shown = doc.resource(QTextDocument::ImageResource, QUrl(img.name())).value<QImage>();
            QCOMPARE(shown.size(), size);
            continue;
        }
        if (cf.fontItalic())
            italics << f.text();
        if (cf.verticalAlignment() == QTextCharFormat::AlignSubScript)
            subscripts << f.text();
    }
    QCOMPARE(pictures, 1);
    for (const QString& letter : italic)
        QVERIFY2(italics.contains(letter), qPrintable(letter));
    // If a row lists no italic text, there must be no italic fragment at all.
    QCOMPARE(italics.size() > 0, !italic.isEmpty());
    for (const QString& digit : subscript)
        QVERIFY2(subscripts.contains(digit), qPrintable(digit));
    // The count is exact: one fragment for each listed digit, or two each for SimulationPower,
    // which gives 4 for "1" and "2".
    QCOMPARE(subscripts.size(), subscript.size() * (which == Template::SimulationPower ? 2 : 1));
    const QString plain = doc.toPlainText();
    for (const Templates::Value& v : values)
        QVERIFY2(plain.contains(v.text), qPrintable(v.text));
    if (which == Template::ToleranceBeam)
        QVERIFY(plain.contains(QStringLiteral("for deflection (\u03B4)")));
}

void TestTemplates::fillingLeavesTheSourceAlone()
{
    const QString before = Templates::source(Template::SimulationVelocity);
    // Values can be partial: the second fill leaves "<<Vm>>" in the text, and fill still returns a
    // result.
    const QString first = Templates::fill(Template::SimulationVelocity, {{"<<Upper>>", "18.5"}, {"<<Vm>>", "20"}});
    const QString second = Templates::fill(Template::SimulationVelocity, {{"<<Upper>>", "-3"}});
    // Two fills with different values leave source() as it was, so each fill works on its own
    // result.
    QCOMPARE(Templates::source(Template::SimulationVelocity), before);
    QVERIFY(first.contains(QLatin1String("is 18.5. Then")) && !first.contains(QLatin1String("<<Upper>>")));
    QVERIFY(second.contains(QLatin1String("is -3. Then")) && second.contains(QLatin1String("<<Vm>>")));
    // A placeholder the document does not hold changes nothing; only the
    // first occurrence of one given twice is replaced.
    QCOMPARE(Templates::fill(Template::SimulationVelocity, {{"<<Nothere>>", "1"}, {"", "2"}}), before);
    // The second value for "<<Km>>", "7", has no effect; the result equals the fill with "1.9"
    // alone.
    QCOMPARE(Templates::fill(Template::SimulationVelocity, {{"<<Km>>", "1.9"}, {"<<Km>>", "7"}}),
        Templates::fill(Template::SimulationVelocity, {{"<<Km>>", "1.9"}}));
    // Seven templates in all, one for each row of addRows.
    QCOMPARE(Templates::all().size(), 7);
}

QTEST_MAIN(TestTemplates)
#include "tst_templates.moc"
