/*
 * Reads RTF bytes into a QTextDocument in a single pass. Reader::run walks the input: braces push
 * and pop copies of Group on stack_, so each group inherits its destination and its character and
 * paragraph properties, and closing a group restores those of the enclosing group. Control words
 * pass through controlSequence and word, and go to textWord when the destination is text. Plain
 * bytes are decoded into text_, which flush inserts with the current character format before every
 * brace and control word, so each format change starts a new run. The font table, the color table
 * and picture data are gathered into fonts_, colors_ and pict_, which charFormat and finishPicture
 * later consult. The limits at the top bound nesting, picture sizes and report lengths, and the
 * ReadResult tells the caller what was unknown, empty or too deep.
 */
#include "platform/richtext/RtfReader.h"

#include <QBuffer>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <vector>

namespace richtext {

namespace {

// Bounds that keep a broken or hostile document from exhausting the machine.
constexpr int kMaxDepth = 128; // nested groups followed
constexpr qsizetype kMaxPictureBytes = 8 * 1024 * 1024; // data of one picture
constexpr int kMaxPictureSide = 8192; // pixels, decoded
constexpr qint64 kMaxDecodedPixels = 32 * 1024 * 1024; // all pictures of a document
constexpr double kMaxShownSide = 4000; // pixels, on screen
constexpr int kMaxReported = 64; // names in each report list
constexpr int kMaxTabs = 64; // tab stops of a paragraph
// Longer control words are consumed in full but looked up by their first 32 letters.
constexpr int kMaxWordLetters = 32;
// Ten digits are at most 9999999999, which fits in qint64 before the value is clamped to int.
constexpr int kMaxParamDigits = 10;
constexpr int kMaxTwips = 31680; // 22 inches

// The place a group's content goes. Skip discards everything except the byte count given by \bin.
enum class Dest { Text, FontTable, ColorTable, Picture, Skip };
enum class PictKind { None, Png, Jpeg, Other };

// Copied into every nested group, so a change inside braces ends when they close.
struct CharProps {
    int font = -1; // number in the font table; -1 none
    int halfPoints = 0; // 0: the document's default size
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QTextCharFormat::VerticalAlignment vAlign = QTextCharFormat::AlignNormal;
    int color = 0; // 0: automatic
};

// li, ri, fi, sa, sb and sl are in twips; blockFormat converts them to pixels with px.
struct ParaProps {
    Qt::Alignment align = Qt::AlignLeft;
    int li = 0, ri = 0, fi = 0, sa = 0, sb = 0, sl = 0;
    bool slmult = false;
    QList<int> tabs; // twips
};

struct Group {
    Dest dest = Dest::Text;
    CharProps chr;
    ParaProps para;
    int uc = 1;
    bool ignorable = false; // "\*" seen: the next word names a destination
};

struct Font {
    QString name;
    int charset = 0;
};

// picw and pich are pixels, goalw and goalh are twips, and the scale fields are percentages.
// highNibble holds a pending half byte of hex data, or -1 when none is pending.
struct Picture {
    PictKind kind = PictKind::None;
    int picw = 0, pich = 0, goalw = 0, goalh = 0, scalex = 100, scaley = 100;
    QByteArray data;
    int highNibble = -1;
    // Set once the data would pass kMaxPictureBytes. After that, further data is dropped and the
    // picture is not decoded.
    bool overflow = false;
};

// Ignorable or invisible destinations our documents carry; skipped silently.
const QSet<QByteArray>& skippedDestinations()
{
    static const QSet<QByteArray> names{"nonshppict", "stylesheet", "info", "generator", "header", "footer", "headerl",
        "headerr", "headerf", "footerl", "footerr", "footerf", "footnote", "annotation", "fldinst", "panose", "falt",
        "listtable", "listoverridetable", "rsidtbl", "themedata", "colorschememapping", "latentstyles", "datastore",
        "xmlnstbl", "pgdsctbl", "blipuid", "picprop", "company", "author", "title", "operator", "creatim", "revtim",
        "printim"};
    return names;
}

// Words that change nothing in what we show: page set-up, kerning, paragraph
// shading, header and font-family words.
const QSet<QByteArray>& ignoredWords()
{
    static const QSet<QByteArray> names{"ansi", "mac", "pc", "pca", "ansicpg", "deflang", "deflangfe", "adeflang",
        "rtf", "fnil", "froman", "fswiss", "fmodern", "fscript", "fdecor", "ftech", "fbidi", "fprq", "fcharset", "cpg",
        "kerning", "cbpat", "margl", "margr", "margt", "margb", "paperw", "paperh", "viewkind", "lang", "langfe",
        "langnp", "langfenp", "widowctrl", "nowidctlpar", "ltrpar", "ltrch", "rtlch", "loch", "hich", "dbch", "af",
        "afs", "sectd", "version", "additive", "s", "cs", "picbmp", "picbpp", "piccropl", "piccropr", "piccropt",
        "piccropb", "bliptag", "blipupi"};
    return names;
}

int clampInt(qint64 v, int lo, int hi) { return int(std::clamp<qint64>(v, lo, hi)); }

// Length of the valid UTF-8 sequence of two or more bytes at p, or 0.
int utf8Sequence(const uchar* p, qsizetype avail, char32_t* cp)
{
    const uchar c = p[0];
    int len;
    char32_t v;
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
        v = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        v = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        v = c & 0x07;
    } else {
        return 0;
    }
    if (avail < len)
        return 0;
    for (int k = 1; k < len; ++k) {
        if ((p[k] & 0xC0) != 0x80)
            return 0;
        v = (v << 6) | (p[k] & 0x3F);
    }
    // Rejects overlong three-byte forms and the surrogate range, which UTF-8 may not encode.
    if (len == 3 && (v < 0x800 || (v >= 0xD800 && v <= 0xDFFF)))
        return 0;
    // Rejects overlong four-byte forms and values beyond the last Unicode code point.
    if (len == 4 && (v < 0x10000 || v > 0x10FFFF))
        return 0;
    *cp = v;
    return len;
}

int hexValue(uchar c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isLetter(uchar c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool isDigit(uchar c) { return c >= '0' && c <= '9'; }

class Reader {
public:
    // A dpi outside (0, 10000) falls back to 96. The cursor starts at the beginning of the
    // document.
    Reader(const QByteArray& in, QTextDocument* doc, const ReadOptions& options)
        : in_(in)
        , p_(reinterpret_cast<const uchar*>(in.constData()))
        , n_(in.size())
        , doc_(doc)
        , dpi_(options.dpi > 0 && options.dpi < 10000 ? options.dpi : 96.0)
        , cursor_(doc)
    {
    }

    ReadResult run();

private:
    Group& top() { return stack_.back(); }
    // Uses 1440 twips per inch: at 96 dpi, 720 twips come to 48 px.
    double px(int twips) const { return twips * dpi_ / 1440.0; }

    void openGroup();
    void closeGroup();
    void controlSequence();
    void word(const QByteArray& name, bool hasParam, int param);
    void textWord(const QByteArray& name, bool hasParam, int param);
    void textByte();
    void inputChar(char32_t c);
    void outChar(char32_t c);
    void appendText(char32_t c);
    void skipBinary(int count);

    void flush();
    void ensureBlock();
    void endParagraph();
    void finishPicture();
    void commitFont();

    bool symbolFont() const;
    QTextCharFormat charFormat() const;
    QTextBlockFormat blockFormat() const;
    void report(QStringList* list, const QByteArray& name);

    // Holds a reference, so the input must outlive the Reader; readRtf keeps it alive for the
    // length of the call.
    const QByteArray& in_;
    const uchar* p_;
    qsizetype n_;
    qsizetype i_ = 0;
    // Index of the last byte that is neither whitespace, a control byte nor DEL. Only a closing
    // brace after it may end the document.
    qsizetype lastSignificant_ = 0;
    QTextDocument* doc_;
    double dpi_;
    QTextCursor cursor_;
    ReadResult result_;

    std::vector<Group> stack_;
    // Count of braces open beyond kMaxDepth; while it is above zero, run only counts braces.
    int overflowDepth_ = 0;
    bool done_ = false;
    int skipChars_ = 0;
    char16_t pendingHigh_ = 0;

    QString text_; // collected under the current character format
    // Set by endParagraph. The next text or picture first opens a new block, so a trailing \par
    // adds no empty paragraph.
    bool needBlock_ = false;

    QHash<int, Font> fonts_;
    int fontNumber_ = -1; // entry being read in the font table
    Font fontEntry_;
    bool fontPending_ = false;
    // Default font number from \deff. \plain returns to it, and symbol-font text is shown in it.
    int deff_ = 0;

    QList<QColor> colors_;
    int red_ = 0, green_ = 0, blue_ = 0;
    // Whether a color component appeared since the last ';'. An entry without any stays an invalid
    // QColor, which means automatic.
    bool colorSet_ = false;

    Picture pict_;
    int pictures_ = 0;
    // Pixels that pictures of this document may still decode. Each picture that is read is charged
    // against it.
    qint64 pixelBudget_ = kMaxDecodedPixels;
    // Default tab distance in twips, applied to the document's text option once reading ends.
    int deftab_ = 720;
};

ReadResult Reader::run()
{
    // The document is cleared even when the input is rejected, so a failed read leaves it empty
    // and ok false.
    doc_->clear();
    if (!in_.startsWith("{\\rtf"))
        return result_;
    result_.ok = true;
    // Undo is off while reading and is restored afterwards, and the stacks are cleared so the read
    // itself cannot be undone.
    const bool undo = doc_->isUndoRedoEnabled();
    doc_->setUndoRedoEnabled(false);
    // One edit block for the whole read: otherwise every inserted run makes
    // the document lay out its paragraph again, and reading a paragraph of
    // many runs grows with the square of their number.
    cursor_.beginEditBlock();

    // Scans back from the end, stopping at index 0 even when that byte is whitespace.
    lastSignificant_ = n_ - 1;
    while (lastSignificant_ > 0 && (p_[lastSignificant_] <= ' ' || p_[lastSignificant_] == 0x7F))
        --lastSignificant_;

    // openGroup never lets the stack grow past kMaxDepth + 1 entries, so this reservation prevents
    // reallocation while references from top() are held.
    stack_.reserve(kMaxDepth + 1);
    // The first '{' pushes the document group on top of this one; when the stack falls back to one
    // entry, done_ ends the loop.
    stack_.emplace_back(); // outside the document group
    while (i_ < n_ && !done_) {
        const uchar c = p_[i_];
        if (overflowDepth_ > 0) {
            // Inside groups nested deeper than we follow: only count braces.
            if (c == '\\')
                i_ += 2;
            else {
                if (c == '{')
                    ++overflowDepth_;
                else if (c == '}')
                    --overflowDepth_;
                ++i_;
            }
            continue;
        }
        switch (c) {
        case '{':
            // Text collected so far belongs to the format in effect before the brace, so it is
            // inserted first.
            flush();
            ++i_;
            openGroup();
            break;
        case '}':
            flush();
            ++i_;
            closeGroup();
            break;
        case '\\':
            ++i_;
            controlSequence();
            break;
        // Raw line breaks in RTF separate tokens and are not text.
        case '\r':
        case '\n':
            ++i_;
            break;
        default:
            textByte();
            break;
        }
    }
    // An unclosed picture still shows.
    while (stack_.size() > 1) {
        flush();
        // Only the outermost picture group finishes a picture; groups nested inside it share its
        // destination.
        if (stack_.back().dest == Dest::Picture && stack_[stack_.size() - 2].dest != Dest::Picture)
            finishPicture();
        stack_.pop_back();
    }
    // A high surrogate left without its low half shows as U+FFFD.
    if (pendingHigh_) {
        pendingHigh_ = 0;
        appendText(0xFFFD);
    }
    flush();
    // When the read ended with \par, the last paragraph's format was already set and no block is
    // pending.
    if (!needBlock_) {
        // The last paragraph, not ended by \par, takes the properties in effect.
        cursor_.setBlockFormat(blockFormat());
    }

    cursor_.endEditBlock();

    QTextOption option = doc_->defaultTextOption();
    // deftab_ is used here because \deftab may appear anywhere in the document.
    option.setTabStopDistance(px(deftab_));
    doc_->setDefaultTextOption(option);
    doc_->setUndoRedoEnabled(undo);
    doc_->clearUndoRedoStacks();
    return result_;
}

void Reader::openGroup()
{
    skipChars_ = 0;
    // The base group plus 128 open groups give 129 entries, so the 129th nested '{' switches to
    // counting braces only.
    if (int(stack_.size()) > kMaxDepth) {
        overflowDepth_ = 1;
        result_.tooDeep = true;
        return;
    }
    Group g = top();
    // \* marks only the group it appears in, so a flag left unconsumed in the outer group must not
    // carry into the new one.
    g.ignorable = false;
    stack_.push_back(std::move(g));
}

void Reader::closeGroup()
{
    skipChars_ = 0;
    if (stack_.size() <= 1)
        return; // a stray brace before anything opened
    // With only the document group open, a '}' before the last significant byte would end the read
    // early, so it is shown as text. In "{\rtf1 a}b}", the first '}' is shown and the second
    // closes the document.
    if (stack_.size() == 2 && i_ <= lastSignificant_) {
        // Not the document's end: a brace of unescaped generated text.
        inputChar('}');
        return;
    }
    const Dest dest = top().dest;
    const Dest outer = stack_[stack_.size() - 2].dest;
    if (dest == Dest::Picture && outer != Dest::Picture)
        finishPicture();
    // Inner groups of the font table share its destination, so closing "{\f0 Arial;}" also commits
    // any entry still pending.
    if (dest == Dest::FontTable)
        commitFont();
    stack_.pop_back();
    if (stack_.size() == 1)
        done_ = true;
}

void Reader::controlSequence()
{
    if (i_ >= n_)
        return;
    const uchar c = p_[i_];
    if (isLetter(c)) {
        const qsizetype start = i_;
        while (i_ < n_ && isLetter(p_[i_]))
            ++i_;
        // All letters have been consumed; only the stored name is cut short.
        const QByteArray name(
            reinterpret_cast<const char*>(p_ + start), std::min<qsizetype>(i_ - start, kMaxWordLetters));
        bool hasParam = false;
        bool negative = false;
        qint64 value = 0;
        // A '-' counts as a sign only when a digit follows it.
        if (i_ + 1 < n_ && p_[i_] == '-' && isDigit(p_[i_ + 1])) {
            negative = true;
            ++i_;
        }
        int digits = 0;
        while (i_ < n_ && isDigit(p_[i_])) {
            hasParam = true;
            // Extra digits are consumed but ignored: \fs123456789012 reads as 1234567890.
            if (digits++ < kMaxParamDigits)
                value = value * 10 + (p_[i_] - '0');
            ++i_;
        }
        // One space after a control word delimits it and is not text.
        if (i_ < n_ && p_[i_] == ' ')
            ++i_;
        if (negative)
            value = -value;
        flush();
        // The clamp is symmetric, so negating a value never overflows.
        word(name, hasParam, clampInt(value, -2147483647, 2147483647));
        return;
    }
    if (c == '\'') {
        ++i_;
        const int hi = i_ < n_ ? hexValue(p_[i_]) : -1;
        const int lo = i_ + 1 < n_ ? hexValue(p_[i_ + 1]) : -1;
        // Only the backslash and the quote have been consumed, so whatever follows is read as
        // ordinary text.
        if (hi < 0 || lo < 0)
            return; // a broken escape shows nothing
        i_ += 2;
        const uchar b = uchar(hi * 16 + lo);
        switch (top().dest) {
        case Dest::Text:
            // In text, a byte is mapped by symbolToUnicode when the current font has \fcharset2,
            // and by cp1252ToUnicode otherwise.
            inputChar(symbolFont() ? symbolToUnicode(b) : cp1252ToUnicode(b));
            break;
        case Dest::FontTable:
            outChar(cp1252ToUnicode(b));
            break;
        default:
            break;
        }
        return;
    }
    ++i_;
    switch (c) {
    case '\\':
    case '{':
    case '}':
        // Escaped braces and backslashes are content only in text and font names; elsewhere they
        // are dropped.
        if (top().dest == Dest::Text || top().dest == Dest::FontTable)
            inputChar(c);
        break;
    case '*':
        top().ignorable = true;
        break;
    case '~':
        // \~, \- and \_ stand for a no-break space, a soft hyphen and a non-breaking hyphen.
        inputChar(0x00A0);
        break;
    case '-':
        inputChar(0x00AD);
        break;
    case '_':
        inputChar(0x2011);
        break;
    case '\r':
    // A backslash before a line break ends a paragraph.
    case '\n':
        flush();
        if (top().dest == Dest::Text)
            endParagraph();
        break;
    default:
        // A backslash that starts nothing RTF knows: generated text is not
        // escaped, so show it as written and read the next character normally.
        --i_;
        inputChar('\\');
        break;
    }
}

void Reader::word(const QByteArray& name, bool hasParam, int param)
{
    Group& g = top();
    if (g.dest == Dest::Skip) {
        // Inside a skipped destination only \bin matters, so that its raw bytes are not read as
        // braces or control words.
        if (name == "bin")
            skipBinary(hasParam ? param : 0);
        return;
    }
    if (g.ignorable) {
        g.ignorable = false;
        // After \*, a picture becomes the destination, shppict is read through, and any other name
        // is skipped; only names outside the known list are reported.
        if (name == "shppict")
            return; // holds the picture we read
        if (name != "pict" && !skippedDestinations().contains(name))
            report(&result_.unknownDestinations, name);
        if (name == "pict") {
            g.dest = Dest::Picture;
            pict_ = Picture();
            return;
        }
        g.dest = Dest::Skip;
        return;
    }
    if (name == "bin") {
        // skipBinary stores bytes only for a picture; elsewhere they are stepped over.
        skipBinary(hasParam ? param : 0);
        return;
    }
    // These destination words are recognized whatever the current destination is.
    if (name == "fonttbl") {
        g.dest = Dest::FontTable;
        return;
    }
    if (name == "colortbl") {
        g.dest = Dest::ColorTable;
        colors_.clear();
        colorSet_ = false;
        return;
    }
    if (name == "pict") {
        g.dest = Dest::Picture;
        pict_ = Picture();
        return;
    }
    if (name == "shppict")
        return;
    if (skippedDestinations().contains(name)) {
        g.dest = Dest::Skip;
        return;
    }

    switch (g.dest) {
    case Dest::FontTable:
        // \f commits the previous entry before starting a new one. Text before any \f is not
        // stored, because fontPending_ is still false.
        if (name == "f") {
            commitFont();
            fontNumber_ = param;
            fontEntry_ = Font();
            fontPending_ = true;
        } else if (name == "fcharset") {
            fontEntry_.charset = param;
        } else if (!ignoredWords().contains(name)) {
            report(&result_.unknownWords, name);
        }
        return;
    case Dest::ColorTable:
        if (name == "red")
            red_ = clampInt(param, 0, 255), colorSet_ = true;
        else if (name == "green")
            green_ = clampInt(param, 0, 255), colorSet_ = true;
        else if (name == "blue")
            blue_ = clampInt(param, 0, 255), colorSet_ = true;
        return;
    case Dest::Picture:
        if (name == "pngblip")
            pict_.kind = PictKind::Png;
        else if (name == "jpegblip")
            pict_.kind = PictKind::Jpeg;
        else if (name == "wmetafile" || name == "emfblip" || name == "macpict" || name == "pmmetafile"
            || name == "dibitmap" || name == "wbitmap")
            pict_.kind = PictKind::Other;
        else if (name == "picw")
            pict_.picw = clampInt(param, 0, kMaxPictureSide);
        else if (name == "pich")
            pict_.pich = clampInt(param, 0, kMaxPictureSide);
        else if (name == "picwgoal")
            pict_.goalw = clampInt(param, 0, kMaxTwips);
        else if (name == "pichgoal")
            pict_.goalh = clampInt(param, 0, kMaxTwips);
        else if (name == "picscalex")
            pict_.scalex = clampInt(param, 1, 1000);
        else if (name == "picscaley")
            pict_.scaley = clampInt(param, 1, 1000);
        else if (!ignoredWords().contains(name))
            report(&result_.unknownWords, name);
        return;
    case Dest::Text:
        textWord(name, hasParam, param);
        return;
    case Dest::Skip:
        return;
    }
}

void Reader::textWord(const QByteArray& name, bool hasParam, int param)
{
    Group& g = top();
    CharProps& c = g.chr;
    ParaProps& p = g.para;
    // \b and \b1 switch the property on; only an explicit 0, as in \b0, switches it off.
    const bool on = !hasParam || param != 0;
    if (name == "par") {
        endParagraph();
    } else if (name == "line") {
        inputChar(0x2028);
    } else if (name == "tab") {
        inputChar('\t');
    } else if (name == "u") {
        int u = param < 0 ? param + 65536 : param;
        if (u < 0 || u > 0xFFFF)
            u = 0xFFFD;
        // In a symbol font, the private-use range 0xF020 to 0xF0FF is mapped back to the font's
        // byte.
        if (symbolFont() && u >= 0xF020 && u <= 0xF0FF)
            u = int(symbolToUnicode(uchar(u - 0xF000)));
        outChar(char32_t(u));
        skipChars_ = g.uc;
    } else if (name == "uc") {
        g.uc = clampInt(param, 0, 10);
    } else if (name == "plain") {
        // Resets every character property but keeps the document's default font.
        c = CharProps();
        c.font = deff_;
    } else if (name == "pard") {
        p = ParaProps();
    } else if (name == "f") {
        c.font = param;
    } else if (name == "deff") {
        deff_ = param;
        c.font = param;
    } else if (name == "fs") {
        // Half points: \fs24 is 12 pt. Zero or a negative value means the default size, and other
        // values are limited to 1 to 200 pt.
        c.halfPoints = param <= 0 ? 0 : clampInt(param, 2, 400);
    } else if (name == "b") {
        c.bold = on;
    } else if (name == "i") {
        c.italic = on;
    } else if (name == "ul") {
        c.underline = on;
    } else if (name == "ulnone") {
        c.underline = false;
    } else if (name == "sub") {
        c.vAlign = QTextCharFormat::AlignSubScript;
    } else if (name == "super") {
        c.vAlign = QTextCharFormat::AlignSuperScript;
    } else if (name == "nosupersub") {
        c.vAlign = QTextCharFormat::AlignNormal;
    } else if (name == "cf") {
        // Index into the color table; 0 and negative values mean automatic.
        c.color = std::max(0, param);
    } else if (name == "ql") {
        p.align = Qt::AlignLeft;
    } else if (name == "qc") {
        p.align = Qt::AlignHCenter;
    } else if (name == "qr") {
        p.align = Qt::AlignRight;
    } else if (name == "qj") {
        p.align = Qt::AlignJustify;
    } else if (name == "li") {
        p.li = clampInt(param, -kMaxTwips, kMaxTwips);
    } else if (name == "ri") {
        p.ri = clampInt(param, -kMaxTwips, kMaxTwips);
    } else if (name == "fi") {
        p.fi = clampInt(param, -kMaxTwips, kMaxTwips);
    } else if (name == "sa") {
        p.sa = clampInt(param, 0, kMaxTwips);
    } else if (name == "sb") {
        p.sb = clampInt(param, 0, kMaxTwips);
    } else if (name == "sl") {
        p.sl = clampInt(param, -kMaxTwips, kMaxTwips);
    } else if (name == "slmult") {
        p.slmult = on;
    } else if (name == "tx") {
        // Stops are kept in the order written, at most 64 per paragraph, until \pard clears them.
        if (p.tabs.size() < kMaxTabs && param > 0)
            p.tabs.append(std::min(param, kMaxTwips));
    } else if (name == "deftab") {
        if (param > 0)
            deftab_ = std::min(param, kMaxTwips);
    } else if (!ignoredWords().contains(name)) {
        report(&result_.unknownWords, name);
    }
}

void Reader::skipBinary(int count)
{
    // The count is clamped to the remaining input, so the read never runs past the end; a negative
    // count skips nothing.
    const qsizetype take = std::clamp<qsizetype>(count, 0, n_ - i_);
    if (top().dest == Dest::Picture && !pict_.overflow) {
        // Bytes that would pass the limit set overflow and are dropped, but they are still
        // skipped.
        if (pict_.data.size() + take > kMaxPictureBytes)
            pict_.overflow = true;
        else
            pict_.data.append(reinterpret_cast<const char*>(p_ + i_), take);
    }
    i_ += take;
}

void Reader::textByte()
{
    const uchar b = p_[i_];
    Group& g = top();
    switch (g.dest) {
    case Dest::Skip:
        ++i_;
        return;
    case Dest::Picture: {
        ++i_;
        const int h = hexValue(b);
        // Spaces, line breaks and other non-hex characters in picture data are ignored: "89 50"
        // gives the bytes 0x89 and 0x50.
        if (h < 0 || pict_.overflow)
            return;
        if (pict_.highNibble < 0) {
            pict_.highNibble = h;
            return;
        }
        if (pict_.data.size() >= kMaxPictureBytes) {
            pict_.overflow = true;
            return;
        }
        pict_.data.append(char(pict_.highNibble * 16 + h));
        pict_.highNibble = -1;
        return;
    }
    case Dest::ColorTable:
        ++i_;
        // Each ';' closes an entry, so positions match the \cf numbers. A bare ';' yields an
        // invalid color, the automatic entry.
        if (b == ';') {
            colors_.append(colorSet_ ? QColor(red_, green_, blue_) : QColor());
            red_ = green_ = blue_ = 0;
            colorSet_ = false;
        }
        return;
    case Dest::FontTable:
        if (b == ';') {
            ++i_;
            commitFont();
            return;
        }
        break;
    case Dest::Text:
        // In a symbol font, even ASCII bytes are mapped through symbolToUnicode.
        if (b < 0x80 && symbolFont()) {
            ++i_;
            inputChar(symbolToUnicode(b));
            return;
        }
        break;
    }
    // A byte of 0x80 or more is first tried as the start of a UTF-8 sequence, because unescaped
    // text may arrive in that form. A lone byte is then mapped as one character.
    if (b >= 0x80) {
        char32_t cp = 0;
        const int len = utf8Sequence(p_ + i_, n_ - i_, &cp);
        if (len > 0) {
            i_ += len;
            inputChar(cp);
            return;
        }
        ++i_;
        inputChar(g.dest == Dest::Text && symbolFont() ? symbolToUnicode(b) : cp1252ToUnicode(b));
        return;
    }
    ++i_;
    inputChar(b);
}

void Reader::inputChar(char32_t c)
{
    if (skipChars_ > 0) {
        --skipChars_; // the fallback written after a \u character
        return;
    }
    outChar(c);
}

void Reader::outChar(char32_t c)
{
    const Dest dest = top().dest;
    if (dest == Dest::FontTable) {
        // Only the current entry's name collects characters; control characters are dropped and
        // the name stops at 256 characters.
        if (fontPending_ && c >= 0x20 && fontEntry_.name.size() < 256)
            fontEntry_.name += QString::fromUcs4(&c, 1);
        return;
    }
    if (dest != Dest::Text)
        return;
    if (c >= 0xD800 && c <= 0xDBFF) {
        // A second high half with no low half between them replaces the first with U+FFFD.
        if (pendingHigh_)
            appendText(0xFFFD);
        pendingHigh_ = char16_t(c);
        return;
    }
    if (c >= 0xDC00 && c <= 0xDFFF) {
        if (pendingHigh_) {
            const char32_t full = 0x10000 + ((char32_t(pendingHigh_) - 0xD800) << 10) + (c - 0xDC00);
            pendingHigh_ = 0;
            appendText(full);
        } else {
            appendText(0xFFFD);
        }
        return;
    }
    // Any other character after a high half leaves that half unpaired, so it becomes U+FFFD.
    if (pendingHigh_) {
        pendingHigh_ = 0;
        appendText(0xFFFD);
    }
    appendText(c);
}

void Reader::appendText(char32_t c)
{
    // Characters that would split or corrupt the document's own structure
    // (paragraph and frame markers, object placeholders) are dropped.
    if ((c < 0x20 && c != '\t') || c == 0x7F || c == 0x2029 || c == 0xFFFC || c == 0xFDD0 || c == 0xFDD1 || c == 0xFEFF
        || c > 0x10FFFF)
        return;
    text_ += QString::fromUcs4(&c, 1);
}

void Reader::flush()
{
    // Empty text creates no block, so a pending paragraph stays pending until content arrives.
    if (text_.isEmpty())
        return;
    ensureBlock();
    // All collected text takes the format of the current top group, which is why every format
    // change is preceded by a flush.
    cursor_.insertText(text_, charFormat());
    text_.clear();
}

void Reader::ensureBlock()
{
    if (needBlock_) {
        cursor_.insertBlock();
        needBlock_ = false;
    }
}

void Reader::endParagraph()
{
    if (pendingHigh_) {
        pendingHigh_ = 0;
        appendText(0xFFFD);
    }
    flush();
    // Opening the pending block first lets two \par in a row produce an empty paragraph.
    ensureBlock();
    // The paragraph takes the properties in effect at its \par, not those at its start.
    cursor_.setBlockFormat(blockFormat());
    // The paragraph mark's format: an empty paragraph is as tall as it says.
    cursor_.setBlockCharFormat(charFormat());
    needBlock_ = true;
}

void Reader::commitFont()
{
    if (!fontPending_)
        return;
    fontPending_ = false;
    // Entries beyond 4096 distinct numbers are dropped, but a number already stored can still be
    // redefined.
    fontEntry_.name = fontEntry_.name.trimmed();
    if (fonts_.size() < 4096 || fonts_.contains(fontNumber_))
        fonts_.insert(fontNumber_, fontEntry_);
}

void Reader::finishPicture()
{
    const Picture& p = pict_;
    QImage image;
    bool decoded = false;
    if ((p.kind == PictKind::Png || p.kind == PictKind::Jpeg) && !p.overflow && !p.data.isEmpty()) {
        QByteArray data = p.data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, p.kind == PictKind::Png ? "png" : "jpeg");
        // QImageReader::size reads only the header, so the size is checked before any pixels are
        // decoded.
        const QSize size = reader.size();
        const qint64 pixels = size.isValid() ? qint64(size.width()) * size.height() : 0;
        if (size.isValid() && size.width() <= kMaxPictureSide && size.height() <= kMaxPictureSide
            && pixels <= pixelBudget_) {
            // The budget is charged before decoding, even if the decode then fails.
            pixelBudget_ -= pixels;
            decoded = reader.read(&image) && !image.isNull();
        }
    }

    // Shown at the goal size when the document gives one, else at the
    // picture's own pixel size; then scaled.
    double w = 0, h = 0;
    const bool pixelSized = p.kind == PictKind::Png || p.kind == PictKind::Jpeg;
    // At 96 dpi, \picwgoal1440 is 96 px, and \picscalex50 then halves it to 48.
    if (p.goalw > 0)
        w = px(p.goalw);
    else if (pixelSized && p.picw > 0)
        w = p.picw;
    else if (decoded)
        w = image.width();
    if (p.goalh > 0)
        h = px(p.goalh);
    else if (pixelSized && p.pich > 0)
        h = p.pich;
    else if (decoded)
        h = image.height();
    w = std::min(w * p.scalex / 100.0, kMaxShownSide);
    h = std::min(h * p.scaley / 100.0, kMaxShownSide);

    // An undecoded picture is counted, and when it has a size it is shown as one transparent pixel
    // stretched to that size, so the layout keeps its space.
    if (!decoded) {
        ++result_.emptyPictures;
        if (w < 1 || h < 1)
            return;
        // One transparent pixel, drawn at the shown size.
        image = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
    }
    if (w < 1 || h < 1)
        return;
    // Names are numbered per document (rtfpict:1, rtfpict:2, and so on), so every picture gets its
    // own resource.
    const QString name = QStringLiteral("rtfpict:%1").arg(++pictures_);
    doc_->addResource(QTextDocument::ImageResource, QUrl(name), QVariant(image));
    QTextImageFormat format;
    format.setName(name);
    format.setWidth(w);
    format.setHeight(h);
    // A picture after \par opens the pending paragraph just as text would.
    ensureBlock();
    cursor_.insertImage(format);
}

bool Reader::symbolFont() const
{
    // Uses the font of the top group; a font number missing from the table is not a symbol font.
    const auto it = fonts_.constFind(stack_.back().chr.font);
    return it != fonts_.constEnd() && it->charset == 2;
}

QTextCharFormat Reader::charFormat() const
{
    const CharProps& c = stack_.back().chr;
    QTextCharFormat f;
    auto font = fonts_.constFind(c.font);
    // Symbol text is already mapped to Unicode; it shows in the document's
    // default font.
    if (font != fonts_.constEnd() && font->charset == 2)
        font = fonts_.constFind(deff_);
    // Only a named, non-symbol font sets a family; otherwise the document's default family shows.
    if (font != fonts_.constEnd() && font->charset != 2 && !font->name.isEmpty())
        f.setFontFamilies(QStringList{font->name});
    if (c.halfPoints > 0)
        f.setFontPointSize(c.halfPoints / 2.0);
    f.setFontWeight(c.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(c.italic);
    f.setFontUnderline(c.underline);
    f.setVerticalAlignment(c.vAlign);
    // Index 0, indexes past the table and automatic entries leave the foreground at its default.
    if (c.color > 0 && c.color < colors_.size() && colors_[c.color].isValid())
        f.setForeground(colors_[c.color]);
    return f;
}

QTextBlockFormat Reader::blockFormat() const
{
    const ParaProps& p = stack_.back().para;
    QTextBlockFormat f;
    f.setAlignment(p.align);
    f.setLeftMargin(px(p.li));
    f.setRightMargin(px(p.ri));
    f.setTextIndent(px(p.fi));
    f.setTopMargin(px(p.sb));
    f.setBottomMargin(px(p.sa));
    if (p.sl != 0) {
        // With \slmult, sl counts 240ths of a line: \sl360\slmult1 gives 360 * 100 / 240 = 150%
        // line height.
        if (p.slmult)
            f.setLineHeight(
                std::clamp(std::abs(p.sl) * 100.0 / 240.0, 10.0, 1000.0), QTextBlockFormat::ProportionalHeight);
        else if (p.sl > 0)
            f.setLineHeight(std::clamp(px(p.sl), 1.0, kMaxShownSide), QTextBlockFormat::MinimumHeight);
        else
            f.setLineHeight(std::clamp(px(-p.sl), 1.0, kMaxShownSide), QTextBlockFormat::FixedHeight);
    }
    if (!p.tabs.isEmpty()) {
        QList<QTextOption::Tab> tabs;
        for (int t : p.tabs)
            tabs.append(QTextOption::Tab(px(t), QTextOption::LeftTab));
        f.setTabPositions(tabs);
    }
    return f;
}

void Reader::report(QStringList* list, const QByteArray& name)
{
    const QString s = QString::fromLatin1(name);
    // Each name is listed once, and a list holds at most 64 names.
    if (list->size() < kMaxReported && !list->contains(s))
        list->append(s);
}

} // namespace

ReadResult readRtf(const QByteArray& rtf, QTextDocument* doc, const ReadOptions& options)
{
    Reader reader(rtf, doc, options);
    return reader.run();
}

ReadResult readRtf(const QString& rtf, QTextDocument* doc, const ReadOptions& options)
{
    // Non-ASCII characters of the string arrive as UTF-8 sequences, which textByte decodes.
    return readRtf(rtf.toUtf8(), doc, options);
}

} // namespace richtext
