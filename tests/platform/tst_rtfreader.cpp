/*
 * Tests richtext::readRtf, which fills a QTextDocument from RTF bytes and returns a ReadResult
 * with ok, tooDeep, emptyPictures and lists of unknown control words and destinations. Helpers
 * build inputs: the wrap prefix and suffix, fixture files, and PNG or JPEG bytes made in memory.
 * Other helpers read results back as fragments, image formats or paragraph text. Rows cover text
 * decoding, character and paragraph formats, pictures, resource limits, and how often the layout
 * is notified. A final test checks every shipped bank question stored in the database against the
 * stem and choices parsed from its source file.
 */
#include "platform/Database.h"
#include "platform/Settings.h"
#include "platform/richtext/RtfReader.h"
#include "platform/testing/FromBinary.h"
#include "schema/BankSource.h"
#include "schema/ExamSchema.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QtTest>

using richtext::ReadResult;
using richtext::readRtf;

namespace {

// Declares three fonts, with font 2 given charset 2 (a symbol font), plus a colour table, an
// ignorable generator group and a 720-twip default tab. It then sets 12 pt in font 0 (fs counts
// half-points) for the text that wrap inserts.
const QByteArray kPrefix
    = "{\\rtf1\\ansi\\ansicpg1252\\uc0\\deff0{\\fonttbl{\\f0\\froman\\fcharset0\\fprq2 Times New Roman;}"
      "{\\f1\\fswiss\\fcharset0\\fprq2 Arial;}{\\f2\\froman\\fcharset2\\fprq2 Symbol;}}"
      "{\\colortbl;\\red0\\green0\\blue0;\\red255\\green255\\blue255;}{\\*\\generator TX_RTF32 9.0.311.500;}"
      "\\deftab720\\pard\\plain\\f0\\fs24 ";
// Ends the inserted paragraph, then adds a 19 pt (fs38) paragraph in font 1, one holding only a
// tab, and a last empty one, with 14 tab stops 1134 twips apart; this is the trailing "\n\n\t\n"
// the wrapped rows expect.
const QByteArray kSuffix
    = "\\par\\pard\\tx1134\\tx2268\\tx3402\\tx4536\\tx5670\\tx6804\\tx7938\\tx9072\\tx10206\\tx11340\\tx12474"
      "\\tx13608\\tx14742\\tx15876\\plain\\f1\\fs38\\par\\tab\\par\\pard\\tx1134\\tx2268\\tx3402\\tx4536\\tx5670"
      "\\tx6804\\tx7938\\tx9072\\tx10206\\tx11340\\tx12474\\tx13608\\tx14742\\tx15876\\par }";

// The text is inserted unchanged, so it reads as 12 pt text in font 0 inside the wrapper's first
// paragraph.
QByteArray wrap(const QByteArray& text) { return kPrefix + text + kSuffix; }

// Reads a file from the RTF_FIXTURES directory; qFatal aborts the whole run instead of failing one
// test when the file is absent.
QByteArray fixture(const char* name)
{
    QFile f(platform::testing::fromBinary(RTF_FIXTURES) + QLatin1Char('/') + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    return f.readAll();
}

// Solid green with a red top-left pixel; pictures checks that pixel to prove the embedded image
// was decoded rather than replaced by a placeholder.
QByteArray pngBytes(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(QColor(10, 200, 30));
    image.setPixelColor(0, 0, QColor(255, 0, 0));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A uniform image, since JPEG is lossy and no single pixel can be compared exactly.
QByteArray jpegBytes(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(0, 0, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

// One fragment's text and character format, copied out of the document.
struct Fragment {
    QString text;
    QTextCharFormat format;
};

// Visits every block and every fragment in document order, so a picture, which is a fragment with
// an image format, appears in its place among the text runs.
QList<Fragment> fragments(const QTextDocument& doc)
{
    QList<Fragment> out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            out.append({it.fragment().text(), it.fragment().charFormat()});
    return out;
}

// Image formats in document order; callers compare sizes by index.
QList<QTextImageFormat> images(const QTextDocument& doc)
{
    QList<QTextImageFormat> out;
    for (const Fragment& f : fragments(doc))
        if (f.format.isImageFormat())
            out.append(f.format.toImageFormat());
    return out;
}

// The plain text with paragraphs joined by '\n' and line breaks as U+2028.
QString text(const QTextDocument& doc)
{
    // Joining adds no trailing newline, so a document ending in an empty paragraph ends in '\n'
    // and an empty document yields an empty string.
    QStringList blocks;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        blocks << b.text();
    return blocks.join(QLatin1Char('\n'));
}

// Twips are 1440 per inch and pixels 96 per inch: 1134 twips gives 75.6 px, 720 gives 48 px.
double px(int twips) { return twips * 96.0 / 1440.0; }

// A layout that only counts how often the document hands it work.
class CountingLayout : public QAbstractTextDocumentLayout {
public:
    using QAbstractTextDocumentLayout::QAbstractTextDocumentLayout;
    // The other overrides return empty values, so the document gets no real geometry and layout
    // costs nothing beyond the count.
    void draw(QPainter*, const PaintContext&) override { }
    int hitTest(const QPointF&, Qt::HitTestAccuracy) const override { return -1; }
    int pageCount() const override { return 1; }
    QSizeF documentSize() const override { return {}; }
    QRectF frameBoundingRect(QTextFrame*) const override { return {}; }
    // Counted as well, because a layout asks for block geometry when it redoes a paragraph.
    QRectF blockBoundingRect(const QTextBlock&) const override
    {
        ++calls;
        return {};
    }
    // The document reports each change of its contents here, so this count shows how many separate
    // edits readRtf made.
    void documentChanged(int, int, int) override { ++calls; }
    // Mutable so the const blockBoundingRect can increase it.
    mutable int calls = 0;
};

} // namespace

// Each slot ending in _data supplies rows that QFETCH reads in the slot of the same name.
class TestRtfReader : public QObject {
    Q_OBJECT
private slots:
    void cases_data();
    void cases();
    void wrapperSizes();
    void runs_data();
    void runs();
    void paragraphs();
    void pictures_data();
    void pictures();
    void limits_data();
    void limits();
    void decodedPixelsBounded();
    void layoutAskedOnce_data();
    void layoutAskedOnce();
    void shippedBank_data();
    void shippedBank();
};

void TestRtfReader::cases_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("unknownDestinations");

    const QStringList none;
    // Even empty text yields the empty first paragraph plus the suffix's three paragraphs.
    QTest::newRow("wrapper around an empty text") << wrap("") << true << QStringLiteral("\n\n\t\n") << none;
    QTest::newRow("wrapper around two paragraphs")
        << wrap("a\\par b") << true << QStringLiteral("a\nb\n\n\t\n") << none;
    QTest::newRow("paragraph marks with a blank, line break")
        << wrap("first\\par second\\line third") << true << QStringLiteral("first\nsecond\u2028third\n\n\t\n") << none;
    // Under font 2 (charset 2 in the prefix), d reads as delta, s as sigma and the byte b3 as the
    // greater-or-equal sign, while text outside the braces stays as written.
    QTest::newRow("Symbol d is delta") << wrap("{\\f2 d} = 3, {\\f2 s\\'b3}0") << true
                                       << QStringLiteral("\u03B4 = 3, \u03C3\u22650\n\n\t\n") << none;
    // 61549 is U+F06D, a private-use value that under the symbol font reads as the symbol for m,
    // mu, while the m after switching to font 0 stays m.
    QTest::newRow("Symbol by private-use code point")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}}\\f1\\u61549?\\f0 m}") << true
        << QStringLiteral("\u03BCm") << none;
    QTest::newRow("hex escape and Unicode with fallback")
        << QByteArray("{\\rtf1\\ansi\\uc1 caf\\'e9 \\u8804? x \\'80}") << true
        << QStringLiteral("caf\u00E9 \u2264 x \u20AC") << none;
    // With uc2 both \'3c and '=' count as fallback characters and are skipped, leaving only y
    // after the sign.
    QTest::newRow("uc2 skips two fallback characters")
        << QByteArray("{\\rtf1\\uc2\\u8804\\'3c=y}") << true << QStringLiteral("\u2264y") << none;
    // Negative values are 16-bit units read unsigned: -3913 + 65536 = 61623 = U+F0B7, and -10179,
    // -8704 give D83D and DE00, a surrogate pair forming U+1F600.
    QTest::newRow("negative Unicode and a surrogate pair") << QByteArray("{\\rtf1\\uc0 \\u-3913 \\u-10179\\u-8704 }")
                                                           << true << QStringLiteral("\uF0B7\U0001F600") << none;
    // An unknown \* destination is dropped with all its nested groups and reported by name without
    // the backslash.
    QTest::newRow("unknown ignorable group skipped")
        << QByteArray("{\\rtf1 a{\\*\\mystery hidden {nested} text}b}") << true << QStringLiteral("ab")
        << QStringList{QStringLiteral("mystery")};
    // Stylesheet and info are skipped even without \* and, like the generator group, are not
    // reported.
    QTest::newRow("known ignorable groups skipped silently")
        << QByteArray("{\\rtf1{\\stylesheet{\\s0 \\fHelvetica Normal;}}{\\info{\\author me}}{\\*\\generator X;}ok}")
        << true << QStringLiteral("ok") << none;
    // The unbalanced } is kept as a literal character and the text after it still reads in the
    // same paragraph.
    QTest::newRow("stray closing brace in generated text")
        << wrap("x}y") << true << QStringLiteral("x}y\n\n\t\n") << none;
    // The unbalanced { produces no character and does not cost the text after it.
    QTest::newRow("stray opening brace in generated text")
        << wrap("x{y") << true << QStringLiteral("xy\n\n\t\n") << none;
    // A backslash followed by a digit or a blank starts no control word here and stays in the
    // text.
    QTest::newRow("stray backslash in generated text")
        << wrap("5\\3 and 7\\ 8") << true << QStringLiteral("5\\3 and 7\\ 8\n\n\t\n") << none;
    QTest::newRow("escaped braces and backslash")
        << QByteArray("{\\rtf1 \\{a\\}\\\\}") << true << QStringLiteral("{a}\\") << none;
    // A valid UTF-8 sequence such as CF 83 decodes as UTF-8; other high bytes fall back to code
    // page 1252, where E9 is e-acute and 93/94 are curly quotes.
    QTest::newRow("UTF-8 bytes read as UTF-8")
        << QByteArray("{\\rtf1 \xCF\x83 = 2}") << true << QStringLiteral("\u03C3 = 2") << none;
    QTest::newRow("other high bytes read as code page 1252")
        << QByteArray("{\\rtf1 caf\xE9 \x93q\x94}") << true << QStringLiteral("caf\u00E9 \u201Cq\u201D") << none;
    // The explicit length 13 keeps the two NUL bytes; everything after the closing brace is
    // ignored.
    QTest::newRow("padding after the document's end")
        << QByteArray("{\\rtf1 a}\r\n\0\0", 13) << true << QStringLiteral("a") << none;
    // Input without an RTF header fails, and the expected empty text shows the document is cleared
    // even then.
    QTest::newRow("text that is not RTF") << QByteArray("Plain question text") << false << QString() << none;
    QTest::newRow("empty input") << QByteArray() << false << QString() << none;
}

void TestRtfReader::cases()
{
    QFETCH(QByteArray, rtf);
    QFETCH(bool, ok);
    QFETCH(QString, text);
    QFETCH(QStringList, unknownDestinations);
    QTextDocument doc;
    // Previous content lets every row check that readRtf replaces the document's contents, on
    // success and on failure alike.
    doc.setPlainText(QStringLiteral("left over from before"));
    const ReadResult r = readRtf(rtf, &doc);
    QCOMPARE(r.ok, ok);
    // The leading :: selects the file-scope helper that the QFETCH variable named text hides.
    QCOMPARE(::text(doc), text);
    QCOMPARE(r.unknownDestinations, unknownDestinations);
}

void TestRtfReader::wrapperSizes()
{
    // One empty 12 pt paragraph, then the wrapper's three 19 pt paragraphs.
    QTextDocument doc;
    QVERIFY(readRtf(wrap(""), &doc).ok);
    QCOMPARE(doc.blockCount(), 4);
    const QList<double> sizes{12, 19, 19, 19};
    int n = 0;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next(), ++n) {
        QCOMPARE(b.charFormat().fontPointSize(), sizes[n]);
        QCOMPARE(b.charFormat().fontFamilies().toStringList(),
            QStringList{n == 0 ? QStringLiteral("Times New Roman") : QStringLiteral("Arial")});
    }
    // Block 2 is the suffix's tab-only paragraph; its 14 stops run from 1134 to 15876 twips.
    QCOMPARE(doc.findBlockByNumber(2).blockFormat().tabPositions().size(), 14);
    QCOMPARE(doc.findBlockByNumber(2).blockFormat().tabPositions().at(0).position, px(1134));
    // \deftab720 becomes the document-wide tab distance, 48 px.
    QCOMPARE(doc.defaultTextOption().tabStopDistance(), px(720));
    // The generated text is 12 pt Times New Roman.
    QVERIFY(readRtf(wrap("abc"), &doc).ok);
    const Fragment f = fragments(doc).at(0);
    QCOMPARE(f.text, QStringLiteral("abc"));
    QCOMPARE(f.format.fontPointSize(), 12.0);
}

void TestRtfReader::runs_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("run");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<int>("vAlign");
    QTest::addColumn<double>("points");

    // The template fixture sets 16 pt throughout, with an italic variable and a subscript index
    // among plain text.
    const QByteArray tpl = fixture("template_question.rtf");
    QTest::newRow("template italic run") << tpl << QStringLiteral("y") << true << int(QTextCharFormat::AlignNormal)
                                         << 16.0;
    QTest::newRow("template subscript run")
        << tpl << QStringLiteral("1") << false << int(QTextCharFormat::AlignSubScript) << 16.0;
    QTest::newRow("template plain run") << tpl << QStringLiteral(" = <<Vm>> + ") << false
                                        << int(QTextCharFormat::AlignNormal) << 16.0;
    // fs20 is 10 pt throughout. b is italic and c both italic and superscript until its group
    // closes. \nosupersub returns d to normal, \i0 with \b makes e upright and bold, the closing
    // brace restores f, and \sub lowers g.
    const QByteArray mixed("{\\rtf1\\fs20 a{\\i b{\\super c}\\nosupersub d\\i0\\b e}f\\sub g}");
    QTest::newRow("italic ends with i0") << mixed << QStringLiteral("e") << false << int(QTextCharFormat::AlignNormal)
                                         << 10.0;
    QTest::newRow("superscript ends with its group")
        << mixed << QStringLiteral("c") << true << int(QTextCharFormat::AlignSuperScript) << 10.0;
    QTest::newRow("nosupersub") << mixed << QStringLiteral("d") << true << int(QTextCharFormat::AlignNormal) << 10.0;
    QTest::newRow("group end restores") << mixed << QStringLiteral("f") << false << int(QTextCharFormat::AlignNormal)
                                        << 10.0;
    QTest::newRow("subscript") << mixed << QStringLiteral("g") << false << int(QTextCharFormat::AlignSubScript) << 10.0;
}

void TestRtfReader::runs()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, run);
    QFETCH(bool, italic);
    QFETCH(int, vAlign);
    QFETCH(double, points);
    QTextDocument doc;
    const ReadResult r = readRtf(rtf, &doc);
    QVERIFY(r.ok);
    QVERIFY2(r.unknownWords.isEmpty(), qPrintable(r.unknownWords.join(QLatin1Char(' '))));
    QVERIFY(r.unknownDestinations.isEmpty());
    // Only a fragment whose whole text equals run matches, so a run split by a format change is
    // not found and the test fails with the document's text.
    for (const Fragment& f : fragments(doc)) {
        if (f.text != run)
            continue;
        QCOMPARE(f.format.fontItalic(), italic);
        QCOMPARE(int(f.format.verticalAlignment()), vAlign);
        QCOMPARE(f.format.fontPointSize(), points);
        return;
    }
    QFAIL(qPrintable(QStringLiteral("no run '%1' in: %2").arg(run, doc.toPlainText())));
}

void TestRtfReader::paragraphs()
{
    QTextDocument doc;
    const ReadResult r = readRtf(fixture("bank_question.rtf"), &doc);
    QVERIFY(r.ok);
    // One stem paragraph and four choice paragraphs.
    QCOMPARE(doc.blockCount(), 5);
    QCOMPARE(doc.firstBlock().text(), QStringLiteral("Which chart tracks the \u03C3 of a process {subgroups of 5}?"));
    // 120 twips of space after the stem, 8 px.
    QCOMPARE(doc.firstBlock().blockFormat().bottomMargin(), px(120));
    const QTextBlockFormat choice = doc.findBlockByNumber(4).blockFormat();
    QCOMPARE(doc.findBlockByNumber(4).text(), QStringLiteral("D.\tPareto chart"));
    // A hanging indent: the left margin of 567 twips (37.8 px) with a first-line indent of the
    // same amount negated puts the letter at the edge and the tab brings the text back.
    QCOMPARE(choice.leftMargin(), px(567));
    QCOMPARE(choice.textIndent(), -px(567));
    QCOMPARE(choice.bottomMargin(), px(60));

    QVERIFY(readRtf(fixture("word_question.rtf"), &doc).ok);
    const QTextBlock title = doc.firstBlock();
    QCOMPARE(title.text(), QStringLiteral("Caf\u00E9 limits"));
    // Masked to the horizontal bits, since the alignment may also carry vertical flags.
    QCOMPARE(title.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QCOMPARE(title.blockFormat().topMargin(), px(120));
    const QList<Fragment> runs = fragments(doc);
    QCOMPARE(runs.at(0).format.fontWeight(), int(QFont::Bold));
    QCOMPARE(runs.at(1).text, QStringLiteral("limits"));
    // The colour comes from the fixture's colour table.
    QCOMPARE(runs.at(1).format.foreground().color(), QColor(255, 0, 0));
    const QTextBlock second = title.next();
    QCOMPARE(second.text(), QStringLiteral("x \u2264 10\ty \u2265 3\u2028next"));
    QCOMPARE(second.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    // Only the stops declared for this paragraph, two.
    QCOMPARE(second.blockFormat().tabPositions().size(), 2);

    // \sl360 with slmult1 means 360/240 = 1.5 lines, a proportional 150; a negative \sl with
    // slmult0 means exactly 300 twips, a fixed 20 px.
    const QByteArray spacing("{\\rtf1\\pard\\sl360\\slmult1 a\\par\\pard\\qj\\sl-300\\slmult0 b\\par}");
    QVERIFY(readRtf(spacing, &doc).ok);
    QCOMPARE(doc.firstBlock().blockFormat().lineHeightType(), int(QTextBlockFormat::ProportionalHeight));
    QCOMPARE(doc.firstBlock().blockFormat().lineHeight(), 150.0);
    QCOMPARE(doc.lastBlock().blockFormat().lineHeightType(), int(QTextBlockFormat::FixedHeight));
    QCOMPARE(doc.lastBlock().blockFormat().lineHeight(), px(300));
    QCOMPARE(doc.lastBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
}

void TestRtfReader::pictures_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<int>("count");
    QTest::addColumn<QSizeF>("shown");
    QTest::addColumn<bool>("decoded");

    // Picture data in RTF is hex text; uppercase here, while the JPEG row uses lowercase.
    const QByteArray png = pngBytes(30, 20).toHex().toUpper();
    // picw/pich give the image's own size in pixels, shown as 30 by 20 px.
    QTest::newRow("PNG at its own size") << "{\\rtf1 a{\\pict\\pngblip\\picw30\\pich20 " + png + "}b}" << 1
                                         << QSizeF(30, 20) << true;
    // Goal sizes of 900 and 600 twips win over picw/pich: 60 by 40 px.
    QTest::newRow("PNG at its goal size") << "{\\rtf1{\\pict\\pngblip\\picw30\\pich20\\picwgoal900\\pichgoal600\n" + png
            + "}}" << 1 << QSizeF(60, 40) << true;
    // Scales are percentages of the decoded size: 30 × 50% = 15, 20 × 200% = 40.
    QTest::newRow("PNG scaled") << "{\\rtf1{\\pict\\pngblip\\picscalex50\\picscaley200 " + png + "}}" << 1
                                << QSizeF(15, 40) << true;
    // Line ends inside the hex data are ignored.
    QTest::newRow("PNG hex broken by line ends")
        << "{\\rtf1{\\pict\\pngblip " + png.left(40) + "\r\n" + png.mid(40) + "}}" << 1 << QSizeF(30, 20) << true;
    QTest::newRow("PNG in a template's extra group")
        << "{\\rtf1{{\\pict \\pngblip \\picw30\\pich20 " + png + "}}}" << 1 << QSizeF(30, 20) << true;
    // The shppict picture is used and the nonshppict alternative skipped, so only one image
    // appears.
    QTest::newRow("shppict read, nonshppict skipped") << "{\\rtf1{\\*\\shppict{\\pict\\pngblip " + png
            + "}}{\\nonshppict{\\pict\\wmetafile8\\picwgoal900\\pichgoal600 "
              "0100}}}" << 1 << QSizeF(30, 20) << true;
    QTest::newRow("JPEG") << "{\\rtf1{\\pict\\jpegblip " + jpegBytes(8, 6).toHex() + "}}" << 1 << QSizeF(8, 6) << true;
    // \bin followed by a count and one blank takes that many raw bytes as the picture data.
    QTest::newRow("binary data") << "{\\rtf1{\\pict\\pngblip\\bin" + QByteArray::number(pngBytes(30, 20).size()) + " "
            + pngBytes(30, 20) + "}}"
                                 << 1 << QSizeF(30, 20) << true;
    // A metafile is not decoded: it becomes a transparent box of the goal size, 1440 by 720 twips
    // = 96 by 48 px, counted in emptyPictures.
    QTest::newRow("metafile becomes an empty box of the goal size")
        << QByteArray("{\\rtf1{\\pict\\wmetafile8\\picw100\\pich100\\picwgoal1440\\pichgoal720 010009000003}}") << 1
        << QSizeF(96, 48) << false;
    // Only the start of a PNG header: decoding fails and the box takes the picw/pich size.
    QTest::newRow("broken PNG becomes an empty box")
        << QByteArray("{\\rtf1{\\pict\\pngblip\\picw30\\pich20 89504E47}}") << 1 << QSizeF(30, 20) << false;
    // No size and nothing decodable: no image is inserted, yet emptyPictures still counts it as 1.
    QTest::newRow("picture without a size shows nothing")
        << QByteArray("{\\rtf1{\\pict\\emfblip 0100}}") << 0 << QSizeF() << false;
}

void TestRtfReader::pictures()
{
    QFETCH(QByteArray, rtf);
    QFETCH(int, count);
    QFETCH(QSizeF, shown);
    QFETCH(bool, decoded);
    QTextDocument doc;
    const ReadResult r = readRtf(rtf, &doc);
    QVERIFY(r.ok);
    QVERIFY2(r.unknownWords.isEmpty(), qPrintable(r.unknownWords.join(QLatin1Char(' '))));
    QVERIFY(r.unknownDestinations.isEmpty());
    // Every row checks the count, including the one that inserts no image.
    QCOMPARE(r.emptyPictures, decoded ? 0 : 1);
    const QList<QTextImageFormat> pics = images(doc);
    QCOMPARE(pics.size(), count);
    if (count == 0)
        return;
    QCOMPARE(QSizeF(pics[0].width(), pics[0].height()), shown);
    // The image format's name is the URL under which the picture is added as a document resource.
    const QImage image = doc.resource(QTextDocument::ImageResource, QUrl(pics[0].name())).value<QImage>();
    QVERIFY(!image.isNull());
    if (decoded && rtf.contains("pngblip"))
        QCOMPARE(image.pixelColor(0, 0), QColor(255, 0, 0));
    // An empty box is transparent, checked at its centre.
    if (!decoded)
        QCOMPARE(image.pixelColor(image.width() / 2, image.height() / 2).alpha(), 0);
}

void TestRtfReader::limits_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("tooDeep");

    // The 100000 nested groups exceed the depth that is followed: x is lost and tooDeep set, yet b
    // after the matching closes still reads.
    QTest::newRow("nesting far deeper than followed")
        << "{\\rtf1 a" + QByteArray(100000, '{') + "x" + QByteArray(100000, '}') + "b}" << QStringLiteral("ab") << true;
    // A depth of 100 is still followed, so x is kept.
    QTest::newRow("deep but followed") << "{\\rtf1 a" + QByteArray(100, '{') + "x" + QByteArray(100, '}') + "b}"
                                       << QStringLiteral("axb") << false;
    // Groups that never close still give ok, keeping the text read before them.
    QTest::newRow("endless opening braces") << "{\\rtf1 a" + QByteArray(50000, '{') << QStringLiteral("a") << true;
    // A \bin count larger than the remaining input takes everything left, so xyz never becomes
    // text.
    QTest::newRow("binary count beyond the input")
        << QByteArray("{\\rtf1 a\\bin999999999 xyz}") << QStringLiteral("a") << false;
    QTest::newRow("huge parameters") << QByteArray("{\\rtf1\\fs99999999999999999999\\li-99999999999999 a\\uc999 b}")
                                     << QStringLiteral("ab") << false;
    // A 5000-letter control word is consumed whole and none of its letters become text.
    QTest::newRow("long control word") << "{\\rtf1 a\\" + QByteArray(5000, 'q') + " b}" << QStringLiteral("ab")
                                       << false;
    // 20 MiB of hex exceeds the picture data limit, yet an object character still marks where the
    // picture stood.
    QTest::newRow("picture data over the limit")
        << "{\\rtf1 a{\\pict\\pngblip\\picwgoal100\\pichgoal100 " + QByteArray(20 * 1024 * 1024, 'A') + "}b}"
        << QStringLiteral("a\uFFFCb") << false;
    // A header that claims a huge size must not be decoded at that size; the picture remains an
    // object character.
    QTest::newRow("PNG claiming a huge size") << QByteArray(
        "{\\rtf1{\\pict\\pngblip\\picw10\\pich10 89504E470D0A1A0A0000000D494844520000FFFF0000FFFF0806000000}}")
                                              << QStringLiteral("\uFFFC") << false;
    // U+2029 (8233), U+FFFC (65532), U+FDD0 (64976), NUL and the byte 01 are dropped, so they
    // neither split paragraphs nor pose as pictures.
    QTest::newRow("characters that would split the document dropped")
        << QByteArray("{\\rtf1 a\\u8233?\\u65532?\\u64976?\\u0?\x01 b}") << QStringLiteral("a b") << false;
}

void TestRtfReader::limits()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QFETCH(bool, tooDeep);
    QTextDocument doc;
    const ReadResult r = readRtf(rtf, &doc);
    QVERIFY(r.ok);
    QCOMPARE(r.tooDeep, tooDeep);
    QCOMPARE(::text(doc), text);
    // Layout must finish on whatever the reader produced.
    QVERIFY(doc.size().height() > 0); // lays out
}

void TestRtfReader::decodedPixelsBounded()
{
    // Each picture is small as data but large once decoded: the document
    // decodes at most 32 M pixels, the rest become empty boxes.
    QImage big(4096, 4096, QImage::Format_Grayscale8);
    // A uniform image compresses to a small PNG even at 4096 × 4096, which is 16 777 216 pixels
    // once decoded.
    big.fill(200);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(big.save(&buffer, "PNG"));
    const QByteArray pict = "{\\pict\\pngblip\\picwgoal1440\\pichgoal1440 " + png.toHex() + "}";
    QTextDocument doc;
    const ReadResult r = readRtf("{\\rtf1 " + pict + pict + pict + "}", &doc);
    QVERIFY(r.ok);
    // Two pictures use up the 32 M pixel budget, so the third is the one empty box.
    QCOMPARE(images(doc).size(), 3);
    QCOMPARE(r.emptyPictures, 1);
    // Decoded or not, each is shown at its goal size, 1440 twips = 96 px.
    for (const QTextImageFormat& f : images(doc))
        QCOMPARE(QSizeF(f.width(), f.height()), QSizeF(96, 96));
}

void TestRtfReader::layoutAskedOnce_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<int>("paragraphs");
    QByteArray toggles = "{\\rtf1 ";
    for (int k = 0; k < 2000; ++k)
        toggles += (k % 2 ? "\\b0 x" : "\\b x");
    QTest::newRow("2000 bold toggles in one paragraph") << toggles + "}" << 1;
    // The } after the closed document are stray, so x and y stay in one paragraph.
    QTest::newRow("2000 stray braces") << "{\\rtf1 x}" + QByteArray(2000, '}') + "y}" << 1;
    QByteArray pictures = "{\\rtf1 ";
    for (int k = 0; k < 200; ++k)
        pictures += "a{\\pict\\wmetafile8\\picwgoal100\\pichgoal100 00}";
    QTest::newRow("200 pictures between runs") << pictures + "}" << 1;
    // A final \par ends the last paragraph without leaving an empty one after it, so 500 marks
    // give 500 blocks.
    QTest::newRow("500 paragraphs") << "{\\rtf1 " + QByteArray("line\\par ").repeated(500) + "}" << 500;
}

void TestRtfReader::layoutAskedOnce()
{
    // Each time the document hands its layout work, the layout goes over the
    // whole paragraph again: once per run makes reading a long paragraph
    // grow with the square of its runs.
    QFETCH(QByteArray, rtf);
    QFETCH(int, paragraphs);
    QTextDocument doc;
    // The document is the layout's parent and deletes it.
    auto* layout = new CountingLayout(&doc);
    doc.setDocumentLayout(layout);
    QVERIFY(readRtf(rtf, &doc).ok);
    QCOMPARE(doc.blockCount(), paragraphs);
    // A fixed bound however long the input is, so readRtf may notify the layout only a few times
    // in all.
    QVERIFY2(layout->calls <= 8, qPrintable(QString::number(layout->calls)));
}

void TestRtfReader::shippedBank_data()
{
    QTest::addColumn<QString>("table");
    // One row per bank table named by ExamSchema::bankTables.
    for (const QString& t : ExamSchema::bankTables())
        QTest::newRow(qPrintable(t)) << t;
}

void TestRtfReader::shippedBank()
{
    QFETCH(QString, table);
    QFile source(platform::testing::fromBinary(BANK_SOURCES "/%1.txt").arg(table));
    QVERIFY(source.open(QIODevice::ReadOnly));
    std::vector<bank::Question> questions;
    QString error;
    // The source text of the table gives each question's recno, stem and four choices;
    // bankHasGBonly passes a per-table flag to the parser.
    QVERIFY2(bank::parse(QString::fromUtf8(source.readAll()), ExamSchema::bankHasGBonly(table), &questions, &error),
        qPrintable(error));

    platform::Settings settings;
    QVERIFY(
        platform::loadSettings(QFileInfo(platform::testing::fromBinary(SHIPPED_SETTINGS)).absolutePath(), &settings));
    platform::Database db;
    QVERIFY2(db.open(platform::testing::fromBinary(SHIPPED_DB), settings.databaseKey), qPrintable(db.lastError()));
    platform::RecordSet rs;
    // Rows come in recno order and are compared one by one with the parsed questions, so both must
    // list the same records in the same order.
    QVERIFY(db.select(QStringLiteral("select recno, question from %1 order by recno").arg(table), &rs));
    QCOMPARE(rs.recordCount(), qint64(questions.size()));

    QTextDocument doc;
    for (const bank::Question& q : questions) {
        QVERIFY(!rs.eof());
        QCOMPARE(rs.integer(QStringLiteral("recno")), qint64(q.recno));
        const ReadResult r = readRtf(rs.text(QStringLiteral("question")), &doc);
        const QString where = QStringLiteral("%1 #%2").arg(table).arg(q.recno);
        QVERIFY2(r.ok, qPrintable(where));
        QVERIFY2(r.unknownDestinations.isEmpty(), qPrintable(where + r.unknownDestinations.join(QLatin1Char(' '))));
        QVERIFY2(r.unknownWords.isEmpty(), qPrintable(where + r.unknownWords.join(QLatin1Char(' '))));
        // The expected text is the stem and then each choice as a letter, a period and a tab,
        // matching the hanging-indent choice paragraphs.
        QStringList expected{q.stem};
        static const char letters[] = "ABCD";
        for (int c = 0; c < 4; ++c)
            expected << QStringLiteral("%1.\t%2").arg(QLatin1Char(letters[c])).arg(q.choices[std::size_t(c)]);
        QCOMPARE(text(doc), expected.join(QLatin1Char('\n')));
        // Advances the record set in step with the loop over questions.
        rs.moveNext();
    }
}

QTEST_MAIN(TestRtfReader)
#include "tst_rtfreader.moc"
