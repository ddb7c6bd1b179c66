// Draws the equation pictures of the question templates: black, smoothed with
// grey, on opaque white, each at the size its template states. Run by hand;
// the PNG files are kept beside the templates in questions/templates.
//
//   QT_QPA_PLATFORM=offscreen drawequations <folder>

#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

// A laid-out piece of an equation, measured from its baseline; paint() draws
// it with its baseline starting at the given point.
struct Box {
    // Ascent is the height above the baseline and descent the depth below it. Layout code treats
    // both as non-negative, and text() and shifted() clamp them to keep it so.
    double width = 0, ascent = 0, descent = 0;
    // Draws nothing by default, so gap() boxes only take up width.
    std::function<void(QPainter&, QPointF)> paint = [](QPainter&, QPointF) {};
};

// One equation, laid out for a font size in pixels.
using Layout = std::function<Box(double px)>;

QFont face(double px, bool italic)
{
    QFont f(QStringLiteral("DejaVu Serif"));
    // The size is rounded to whole pixels and kept at least 1, so the 0.62 scale used for scripts
    // at small sizes still gives a valid font.
    f.setPixelSize(qMax(1, qRound(px)));
    f.setItalic(italic);
    // Without hinting, outlines are not snapped to the pixel grid, so the half-pixel steps of
    // draw() change the result smoothly.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

Box text(const QString& s, double px, bool italic)
{
    const QFont f = face(px, italic);
    const QFontMetricsF fm(f);
    // In Qt's coordinates the top of this rectangle is negative above the baseline. That is why
    // the ascent below takes -top.
    const QRectF tight = fm.tightBoundingRect(s);
    Box b;
    // Italic letters lean past their advance; keep room for the lean.
    b.width = qMax(fm.horizontalAdvance(s), tight.right()) + (italic ? px * 0.06 : 0.0);
    // At least the x-height, so a box of low glyphs such as "=" does not end up shorter than plain
    // lower-case letters.
    b.ascent = qMax(-tight.top(), fm.xHeight());
    b.descent = qMax(tight.bottom(), 0.0);
    // The font and string are captured by value, so the box can be painted after this function
    // returns.
    b.paint = [f, s](QPainter& p, QPointF at) {
        p.setFont(f);
        p.drawText(at, s);
    };
    return b;
}

Box var(const QString& s, double px) { return text(s, px, true); }
Box sym(const QString& s, double px) { return text(s, px, false); }

Box gap(double w)
{
    Box b;
    b.width = w;
    return b;
}

// Widths add up, while ascent and descent take the maximum. Parts of width 10 and 5 with ascents 8
// and 12 give a box 15 wide with ascent 12.
Box row(const std::vector<Box>& parts)
{
    Box b;
    for (const Box& part : parts) {
        b.width += part.width;
        b.ascent = qMax(b.ascent, part.ascent);
        b.descent = qMax(b.descent, part.descent);
    }
    // Each part is drawn on the shared baseline, and the pen position then moves right by that
    // part's width.
    b.paint = [parts](QPainter& p, QPointF at) {
        for (const Box& part : parts) {
            part.paint(p, at);
            at.rx() += part.width;
        }
    };
    return b;
}

// Moved up (a positive shift) or down, as exponents and indices are.
Box shifted(const Box& inner, double shift)
{
    // A positive shift raises the box: ascent 8 and descent 2 shifted by 5 become ascent 13 and
    // descent 0, since the descent is clamped at zero.
    Box b = inner;
    b.ascent = qMax(0.0, inner.ascent + shift);
    b.descent = qMax(0.0, inner.descent - shift);
    // Y grows downward in Qt, so raising the box means subtracting the shift.
    b.paint = [inner, shift](QPainter& p, QPointF at) { inner.paint(p, QPointF(at.x(), at.y() - shift)); };
    return b;
}

// A script is 62% of the font size. A superscript is raised by 42% of px, and a subscript is
// lowered by 20%.
Box sup(const QString& s, double px) { return shifted(sym(s, px * 0.62), px * 0.42); }
Box sub(const QString& s, double px, bool italic = false) { return shifted(text(s, px * 0.62, italic), -px * 0.2); }

// Numerator over denominator, the bar on the height of the operators' middle.
Box fraction(const Box& num, const Box& den, double px)
{
    // The bar's centre sits 0.3 px above the baseline. At px 20 that is 6 px, with a pad of 2.4,
    // an overhang of 2 and a bar 1 px thick.
    const double axis = px * 0.3;
    const double pad = px * 0.12;
    const double over = px * 0.1;
    const double thick = qMax(1.0, px * 0.05);
    Box b;
    b.width = qMax(num.width, den.width) + 2 * over;
    // The ascent runs from the baseline up to the top of the bar, then over the pad, then over the
    // numerator's full height. The numerator's baseline therefore sits num.descent above the pad.
    b.ascent = axis + thick / 2 + pad + num.descent + num.ascent;
    // Clamped at zero because the bar is raised by the axis, so a short denominator might
    // otherwise give a negative depth.
    b.descent = qMax(0.0, -axis + thick / 2 + pad + den.ascent + den.descent);
    const double width = b.width;
    b.paint = [num, den, axis, pad, thick, width](QPainter& p, QPointF at) {
        // The bar spans the full width, so it overhangs the wider of the two parts by `over` on
        // each side. Each part is centred within that width.
        p.fillRect(QRectF(at.x(), at.y() - axis - thick / 2, width, thick), Qt::black);
        num.paint(p, QPointF(at.x() + (width - num.width) / 2, at.y() - axis - thick / 2 - pad - num.descent));
        den.paint(p, QPointF(at.x() + (width - den.width) / 2, at.y() - axis + thick / 2 + pad + den.ascent));
    };
    return b;
}

// The inner box between round or square brackets drawn to its height.
Box fenced(const Box& inner, bool square, double px)
{
    const double extra = px * 0.08;
    const double w = px * (square ? 0.28 : 0.32);
    const double pen = qMax(1.0, px * 0.055);
    Box b;
    // The brackets reach 0.08 px beyond the inner box at both the top and the bottom.
    b.ascent = inner.ascent + extra;
    b.descent = inner.descent + extra;
    b.width = inner.width + 2 * w;
    const double top = b.ascent, bottom = b.descent;
    b.paint = [inner, square, w, pen, top, bottom](QPainter& p, QPointF at) {
        // The pen is saved and restored, so the bracket stroke does not change the pen used by the
        // text painted next.
        p.save();
        p.setPen(QPen(Qt::black, pen, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        p.setBrush(Qt::NoBrush);
        const double y0 = at.y() - top, y1 = at.y() + bottom, mid = (y0 + y1) / 2;
        const double left = at.x(), right = at.x() + w + inner.width;
        QPainterPath path;
        if (square) {
            // Square brackets have an upright stroke at 0.4 w and serifs reaching to 0.8 w. Round
            // ones are a single quadratic curve whose control point lies outside the bracket
            // width.
            path.moveTo(left + w * 0.8, y0);
            path.lineTo(left + w * 0.4, y0);
            path.lineTo(left + w * 0.4, y1);
            path.lineTo(left + w * 0.8, y1);
            path.moveTo(right + w * 0.2, y0);
            path.lineTo(right + w * 0.6, y0);
            path.lineTo(right + w * 0.6, y1);
            path.lineTo(right + w * 0.2, y1);
        } else {
            path.moveTo(left + w * 0.8, y0);
            path.quadTo(left - w * 0.1, mid, left + w * 0.8, y1);
            path.moveTo(right + w * 0.2, y0);
            path.quadTo(right + w * 1.1, mid, right + w * 0.2, y1);
        }
        p.drawPath(path);
        p.restore();
        inner.paint(p, QPointF(at.x() + w, at.y()));
    };
    return b;
}

// Operators get 0.18 px of space on each side.
Box op(const QString& s, double px) { return row({gap(px * 0.18), sym(s, px), gap(px * 0.18)}); }

// U+2212 is the typographic minus, which is as wide as "+", unlike a hyphen.
const QString kMinus = QStringLiteral("\u2212");

// The largest font that lets the equation fit with a margin, centred.
QImage draw(int width, int height, const Layout& layout)
{
    QImage img(width, height, QImage::Format_ARGB32);
    img.fill(Qt::white);
    const double margin = 3;
    Box b;
    // Tries sizes from the full picture height down to 6 px in half-pixel steps and stops at the
    // first that fits. If none fits, the 6 px layout is drawn anyway.
    for (double px = height; px >= 6; px -= 0.5) {
        b = layout(px);
        // Fits means the box lies within 3 px of every edge. For a 293 × 49 picture that is a box
        // of at most 287 × 43.
        if (b.width <= width - 2 * margin && b.ascent + b.descent <= height - 2 * margin)
            break;
    }
    QPainter p(&img);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    p.setPen(Qt::black);
    const double x = (width - b.width) / 2;
    // The box's full height is centred vertically, and adding the ascent turns the box's top into
    // its baseline.
    const double y = (height - (b.ascent + b.descent)) / 2 + b.ascent;
    b.paint(p, QPointF(x, y));
    return img;
}

// y = a + bP + cP^2 + dT
Box quadratic(double px)
{
    // "bP", "cP" and "dT" are set as one italic run each, rather than as two boxes.
    return row({var(QStringLiteral("y"), px), op(QStringLiteral("="), px), var(QStringLiteral("a"), px),
        op(QStringLiteral("+"), px), var(QStringLiteral("bP"), px), op(QStringLiteral("+"), px),
        var(QStringLiteral("cP"), px), sup(QStringLiteral("2"), px), op(QStringLiteral("+"), px),
        var(QStringLiteral("dT"), px)});
}

// y = d[cos((T + a) / (b Pi))] + cP
Box cosine(double px)
{
    const Box frac
        = fraction(row({var(QStringLiteral("T"), px), op(QStringLiteral("+"), px), var(QStringLiteral("a"), px)}),
            row({var(QStringLiteral("b"), px), sym(QStringLiteral("\u03A0"), px)}), px);
    // "cos" is upright. Round brackets go around the fraction and square brackets around the whole
    // cosine.
    const Box cos = row({sym(QStringLiteral("cos"), px), fenced(frac, false, px)});
    return row({var(QStringLiteral("y"), px), op(QStringLiteral("="), px), var(QStringLiteral("d"), px),
        fenced(cos, true, px), op(QStringLiteral("+"), px), var(QStringLiteral("cP"), px)});
}

// P = V^2 / (R1 + R2)
Box power(double px)
{
    const Box num = row({var(QStringLiteral("V"), px), sup(QStringLiteral("2"), px)});
    const Box den = row({var(QStringLiteral("R"), px), sub(QStringLiteral("1"), px), op(QStringLiteral("+"), px),
        var(QStringLiteral("R"), px), sub(QStringLiteral("2"), px)});
    return row({var(QStringLiteral("P"), px), op(QStringLiteral("="), px), fraction(num, den, px)});
}

// v = v_o e^(-kt)
Box velocity(double px)
{
    // Built by hand instead of with sup(), which only sets upright text; the scale and the raise
    // are the same as sup() uses.
    const Box exponent = shifted(row({sym(kMinus, px * 0.62), var(QStringLiteral("kt"), px * 0.62)}), px * 0.42);
    return row({var(QStringLiteral("v"), px), op(QStringLiteral("="), px), var(QStringLiteral("v"), px),
        sub(QStringLiteral("o"), px, true), gap(px * 0.08), var(QStringLiteral("e"), px), exponent});
}

// delta = P L^3 / (3E(w h^3 / 12))
Box beam(double px)
{
    const Box num = row({var(QStringLiteral("PL"), px), sup(QStringLiteral("3"), px)});
    const Box inner = fraction(
        row({var(QStringLiteral("wh"), px), sup(QStringLiteral("3"), px)}), sym(QStringLiteral("12"), px), px);
    const Box den = row({sym(QStringLiteral("3"), px), var(QStringLiteral("E"), px), fenced(inner, false, px)});
    return row({var(QStringLiteral("\u03B4"), px), op(QStringLiteral("="), px), fraction(num, den, px)});
}

// U = T^2 L / (G pi r^4)
Box shaft(double px)
{
    const Box num = row({var(QStringLiteral("T"), px), sup(QStringLiteral("2"), px), var(QStringLiteral("L"), px)});
    const Box den = row({var(QStringLiteral("G"), px), sym(QStringLiteral("\u03C0"), px), var(QStringLiteral("r"), px),
        sup(QStringLiteral("4"), px)});
    return row({var(QStringLiteral("U"), px), op(QStringLiteral("="), px), fraction(num, den, px)});
}

// P = V^2 / R
Box circuit(double px)
{
    const Box num = row({var(QStringLiteral("V"), px), sup(QStringLiteral("2"), px)});
    return row(
        {var(QStringLiteral("P"), px), op(QStringLiteral("="), px), fraction(num, var(QStringLiteral("R"), px), px)});
}

// A file name without its extension, the picture's size in pixels, and the equation to lay out at
// that size.
struct Picture {
    const char* name;
    int width, height;
    Layout layout;
};

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: drawequations <folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const std::vector<Picture> pictures{
        {"RobustQuadratic", 293, 49, quadratic},
        {"RobustCosine", 330, 98, cosine},
        {"SimulationPower", 112, 68, power},
        {"SimulationVelocity", 153, 62, velocity},
        {"ToleranceBeam", 178, 89, beam},
        {"ToleranceShaft", 146, 80, shaft},
        {"ToleranceCircuit", 97, 72, circuit},
    };
    // Stops at the first picture that cannot be saved and returns 1. Wrong usage returns 2
    // instead.
    for (const Picture& pic : pictures) {
        const QString path = folder.filePath(QString::fromLatin1(pic.name) + QStringLiteral(".png"));
        if (!draw(pic.width, pic.height, pic.layout).save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
