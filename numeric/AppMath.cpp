/*
 * Numeric helpers behind the application object: a Crout LU solve on 1-based arrays, a point
 * rotation, one normal deviate, a saturating cut to 32 bits and a fit-inside image scaling. None
 * keeps state between calls.
 */
#include "numeric/AppMath.h"

#include "platform/Random.h"

#include <QPainter>

#include <cmath>
#include <limits>

namespace AppMath {

bool Linear1(qint64 n, std::vector<std::vector<double>>& A, const std::vector<double>& b, std::vector<double>& x)
{
    // Slot 0 is unused, so every array must reach index n; these checks run before anything is
    // written.
    if (n < 1 || qint64(A.size()) <= n || qint64(b.size()) <= n || qint64(x.size()) <= n)
        return false;
    for (qint64 i = 1; i <= n; ++i)
        if (qint64(A[std::size_t(i)].size()) <= n)
            return false;

    auto at = [&A](qint64 r, qint64 c) -> double& { return A[std::size_t(r)][std::size_t(c)]; };
    std::vector<double> scale(std::size_t(n + 1), 0.0);
    std::vector<qint64> pivot(std::size_t(n + 1), 0);
    const double tiny = 1e-12;

    // Each row's scale is the reciprocal of its largest magnitude, so pivots compare as if rows
    // were normalised; row (4, -8) gets 1/8. x starts as a copy of b.
    for (qint64 j = 1; j <= n; ++j) {
        double big = 0.0;
        for (qint64 k = 1; k <= n; ++k) {
            const double v = std::fabs(at(j, k));
            if (v > big)
                big = v;
        }
        if (big == 0.0)
            return false;
        scale[std::size_t(j)] = 1.0 / big;
        x[std::size_t(j)] = b[std::size_t(j)];
    }

    // Column by column: entries above the diagonal become U, those on and below it are reduced,
    // and their scaled magnitudes choose the pivot row.
    for (qint64 k = 1; k <= n; ++k) {
        for (qint64 l = 1; l < k; ++l) {
            double s = at(l, k);
            for (qint64 m = 1; m < l; ++m)
                s -= at(l, m) * at(m, k);
            at(l, k) = s;
        }
        double largest = 0.0;
        qint64 p = k;
        for (qint64 l = k; l <= n; ++l) {
            double s = at(l, k);
            for (qint64 m = 1; m < k; ++m)
                s -= at(l, m) * at(m, k);
            at(l, k) = s;
            const double candidate = scale[std::size_t(l)] * std::fabs(s);
            // On a tie the later row wins.
            if (candidate >= largest) {
                largest = candidate;
                p = l;
            }
        }
        if (p != k) {
            for (qint64 m = 1; m <= n; ++m)
                std::swap(at(p, m), at(k, m));
            // Row k's old contents now sit at p, so its scale moves with them.
            scale[std::size_t(p)] = scale[std::size_t(k)];
        }
        pivot[std::size_t(k)] = p;
        // Entries below the pivot are divided by it to form L; the last column has none, so its
        // pivot is checked after the loop.
        if (k < n) {
            if (std::fabs(at(k, k)) <= tiny)
                return false;
            const double inv = 1.0 / at(k, k);
            for (qint64 m = k + 1; m <= n; ++m)
                at(m, k) *= inv;
        }
    }
    if (std::fabs(at(n, n)) <= tiny)
        return false;

    // Forward substitution with L, applying the row swaps in order; first marks the first nonzero
    // value so the sums skip leading zeros.
    qint64 first = 0;
    for (qint64 l = 1; l <= n; ++l) {
        const qint64 p = pivot[std::size_t(l)];
        double s = x[std::size_t(p)];
        x[std::size_t(p)] = x[std::size_t(l)];
        if (first != 0) {
            for (qint64 m = first; m < l; ++m)
                s -= at(l, m) * x[std::size_t(m)];
        } else if (s != 0.0) {
            first = l;
        }
        x[std::size_t(l)] = s;
    }
    // Back substitution with U from row n upwards leaves the answer in x[1..n].
    for (qint64 l = n; l >= 1; --l) {
        double s = x[std::size_t(l)];
        for (qint64 m = l + 1; m <= n; ++m)
            s -= at(l, m) * x[std::size_t(m)];
        x[std::size_t(l)] = s / at(l, l);
    }
    return true;
}

bool Rotate(double x, double y, double degrees, std::array<double, 2>& out)
{
    const double c = degrees * 3.14 / 180.0;
    out[0] = x * std::cos(c) - y * std::sin(c);
    out[1] = x * std::sin(c) + y * std::cos(c);
    return true;
}

double RandomNormal(double mean, double sd)
{
    platform::Random gen;
    gen.RandomizeSeed();
    const double u1 = gen.Number();
    double u2 = gen.Number();
    // ln 0 is undefined: a zero draw is drawn again, and a source that keeps
    // answering 0 is taken at the smallest positive draw of a 64-bit generator.
    for (int tries = 0; u2 <= 0.0 && tries < 8; ++tries)
        u2 = gen.Number();
    if (!(u2 > 0.0))
        u2 = 0x1p-64;
    // u1 sets the angle and u2 the radius; only the cosine branch is formed, so each call yields
    // one deviate and its sine partner is never made.
    return mean + sd * std::cos(6.2832 * u1) * std::sqrt(-2.0 * std::log(u2));
}

qint32 ktInt(double x)
{
    if (std::isnan(x))
        return 0;
    // Example: -2.7 cuts to -2, and 3e9 gives 2147483647.
    const double t = std::trunc(x);
    if (t >= double(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    if (t <= double(std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    return qint32(t);
}

QString endOfLineCharacter() { return QString(QChar(13)); }

QImage ScaleImage(const QImage& picture, qint64 width, qint64 height)
{
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0)
        return QImage();
    // The smaller of the two ratios makes both sides fit: 200 x 100 into a 50 x 50 box takes 0.25,
    // giving 50 x 25.
    const double factor = std::min(double(height) / double(picture.height()), double(width) / double(picture.width()));
    const double w = std::trunc(double(picture.width()) * factor);
    const double h = std::trunc(double(picture.height()) * factor);
    // Beyond what QImage can address the result is no picture.
    const double limit = double(std::numeric_limits<int>::max() / 4);
    if (!(w >= 1.0 && h >= 1.0) || w > limit || h > limit)
        return QImage();
    // 32-bit colour without alpha, white where the source is transparent.
    QImage scaled(int(w), int(h), QImage::Format_RGB32);
    if (scaled.isNull())
        return QImage();
    scaled.fill(Qt::white);
    QPainter painter(&scaled);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, w, h), picture, QRectF(picture.rect()));
    painter.end();
    return scaled;
}

} // namespace AppMath
