// Independent check of the gauge, capability and reliability questions: real
// random questions, their numbers read back from the text and the data lists,
// every answer recomputed here (Student's t, chi-square and the normal from
// Boost.Math, a separate least squares, a two-way crossed ANOVA from
// deviations) and held to the marking tolerance of a one-box answer.

#include "ExactCheck.h"
#include "ScriptedCheck.h"
#include "questions/CurrentQuestion.h"
#include "questions/Measurement_Assurance.h"
#include "questions/ProcessCapability.h"
#include "questions/Reliability.h"

#include <QtTest>

#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <cmath>
#include <map>
#include <vector>

namespace bm = boost::math;
using harness::kNum;
using harness::number;
using harness::parse;
using harness::Q;
using harness::storedAnswer;

namespace {

// Questions drawn and checked for each of the five generators.
constexpr int kQuestions = 10000;

double mean(const std::vector<double>& x)
{
    double s = 0;
    for (double v : x)
        s += v;
    return s / double(x.size());
}

double sd(const std::vector<double>& x)
{
    const double m = mean(x);
    double ss = 0;
    for (double v : x)
        ss += (v - m) * (v - m);
    // Sample standard deviation with divisor n − 1, as the t and Ppk formulas use.
    return std::sqrt(ss / double(x.size() - 1));
}

// Decimals the text of a number shows.
int decimals(const QString& text)
{
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    // For "0.1815" the dot sits at index 1 of 6 characters, giving 4 decimals.
    return dot < 0 ? 0 : int(text.size() - dot - 1);
}

// The same fields must be the tags and the untouched fields of every
// question of a generator.
void checkFields(harness::ExactRun& run, const QString& qType, const QString& subcat)
{
    // The tags must match. AnswCorr1 and AnswCorr4 must still hold the values
    // harness::staleFields() reports, so the generator leaves them alone.
    run.checkText(QStringLiteral("q_type"), Q().q_type, qType);
    run.checkText(QStringLiteral("Subcat"), Q().Subcat, subcat);
    const CurrentQuestion stale = harness::staleFields();
    run.checkText(QStringLiteral("AnswCorr1 untouched"), Q().AnswCorr1, stale.AnswCorr1);
    run.checkText(QStringLiteral("AnswCorr4 untouched"), Q().AnswCorr4, stale.AnswCorr4);
}

} // namespace

// Five slots, one per generator, each recomputing answers from what the question shows.
class TestMsaCapabilityReliabilityExact : public QObject {
    Q_OBJECT
private slots:
    void msa_Bias();
    void msa_Linearity();
    void msa_RR();
    void processCapability();
    void reliability();
};

void TestMsaCapabilityReliabilityExact::msa_Bias()
{
    const QRegularExpression re(
        QStringLiteral("^(What is the one-sided statistical significance of the estimated bias|"
                       "Given the data below, what is the estimated bias) given a reference value of ")
        + kNum + QStringLiteral("\\?$"));
    int negative = 0;
    harness::ExactRun run("MSA_Bias", kQuestions);
    while (run.next()) {
        harness::setStaleFields();
        QVERIFY(Measurement_Assurance::MSA_Bias());
        checkFields(run, QStringLiteral("Measurement_Assurance"), QStringLiteral("MSA_Bias"));
        run.checkText(QStringLiteral("File2"), Q().File2, QStringLiteral("none"));
        const auto m = parse(re);
        const double reference = number(m.captured(2));
        const std::vector<double> x = harness::column(Q().File1);
        // The drawn measurement count runs from 5 to 29.
        QVERIFY2(x.size() >= 5 && x.size() <= 29, qPrintable(Q().File1));
        const double s = sd(x);
        QVERIFY2(s > 0, qPrintable(Q().File1));
        const double bias = mean(x) - reference;
        if (m.captured(1).startsWith(QLatin1String("What"))) {
            // Significance is the upper tail of Student's t with n − 1 degrees of freedom, taken
            // on the size of the bias.
            const double t = std::fabs(bias) / (s / std::sqrt(double(x.size())));
            const bm::students_t dist(double(x.size() - 1));
            run.check(QStringLiteral("significance"), storedAnswer(), bm::cdf(bm::complement(dist, t)));
        } else {
            run.check(QStringLiteral("estimated bias"), storedAnswer(), bias);
            if (decimals(Q().answerSt) > 4)
                run.fail(QStringLiteral("bias with more than four decimals: ") + Q().answerSt);
            // Counts stored biases with a leading minus; the closing check needs at least one.
            negative += Q().answerSt.startsWith(QLatin1Char('-'));
        }
    }
    run.verify();
    qInfo("MSA_Bias: %d negative biases stored with their sign", negative);
    QVERIFY(negative > 0);
}

void TestMsaCapabilityReliabilityExact::msa_Linearity()
{
    harness::ExactRun run("MSA_Linearity", kQuestions);
    while (run.next()) {
        harness::setStaleFields();
        QVERIFY(Measurement_Assurance::MSA_Linearity());
        checkFields(run, QStringLiteral("Measurement_Assurance"), QStringLiteral("MSA_Linearity"));
        const std::vector<double> part = harness::column(Q().File1, 0);
        const std::vector<double> measurement = harness::column(Q().File1, 2);
        const std::vector<double> refPart = harness::column(Q().File2, 0);
        const std::vector<double> reference = harness::column(Q().File2, 1);
        QVERIFY2(
            part.size() == measurement.size() && refPart.size() == reference.size(), qPrintable(harness::context()));

        // Bias of each part: its average reading less its reference value.
        std::map<int, std::pair<double, int>> readings;
        for (std::size_t i = 0; i < part.size(); ++i) {
            // The sum and count per part label give each part's average reading.
            auto& r = readings[int(part[i])];
            r.first += measurement[i];
            ++r.second;
        }
        std::vector<double> xs, ys;
        for (std::size_t p = 0; p < refPart.size(); ++p) {
            const auto& r = readings.at(int(refPart[p]));
            xs.push_back(reference[p]);
            ys.push_back(r.first / r.second - reference[p]);
        }
        // Least squares about the means.
        const double mx = mean(xs), my = mean(ys);
        double sxy = 0, sxx = 0;
        for (std::size_t i = 0; i < xs.size(); ++i) {
            sxy += (xs[i] - mx) * (ys[i] - my);
            sxx += (xs[i] - mx) * (xs[i] - mx);
        }
        // Least-squares slope of bias against reference value.
        run.check(QStringLiteral("linearity"), storedAnswer(), sxy / sxx);
    }
    run.verify();
}

void TestMsaCapabilityReliabilityExact::msa_RR()
{
    int zeros = 0;
    double worstSum = 0;
    harness::ExactRun run("MSA_RR", kQuestions);
    while (run.next()) {
        harness::setStaleFields();
        QVERIFY(Measurement_Assurance::MSA_RR());
        checkFields(run, QStringLiteral("Measurement_Assurance"), QStringLiteral("MSA_RR"));
        run.checkText(QStringLiteral("File2"), Q().File2, QStringLiteral("none"));
        const std::vector<double> part = harness::column(Q().File1, 0);
        const std::vector<double> appraiser = harness::column(Q().File1, 1);
        const std::vector<double> trial = harness::column(Q().File1, 2);
        const std::vector<double> x = harness::column(Q().File1, 3);
        // Layout sizes come from the largest part, appraiser and trial labels.
        const int p = int(*std::max_element(part.begin(), part.end()));
        const int o = int(*std::max_element(appraiser.begin(), appraiser.end()));
        const int r = int(*std::max_element(trial.begin(), trial.end()));
        QVERIFY2(int(x.size()) == p * o * r, qPrintable(harness::context()));

        // Crossed two-way ANOVA from deviations about the part, appraiser and
        // cell means.
        std::vector<double> pm(std::size_t(p), 0), om(std::size_t(o), 0), cm(std::size_t(p * o), 0);
        const double g = mean(x);
        for (std::size_t k = 0; k < x.size(); ++k) {
            // A part mean averages o × r readings, an appraiser mean p × r, and a cell mean the r
            // trials.
            pm[std::size_t(part[k]) - 1] += x[k] / (o * r);
            om[std::size_t(appraiser[k]) - 1] += x[k] / (p * r);
            cm[(std::size_t(part[k]) - 1) * std::size_t(o) + std::size_t(appraiser[k]) - 1] += x[k] / r;
        }
        double ssP = 0, ssO = 0, ssPO = 0, ssE = 0;
        for (int i = 0; i < p; ++i)
            ssP += o * r * (pm[i] - g) * (pm[i] - g);
        for (int j = 0; j < o; ++j)
            ssO += p * r * (om[j] - g) * (om[j] - g);
        for (int i = 0; i < p; ++i)
            for (int j = 0; j < o; ++j) {
                const double d = cm[i * o + j] - pm[i] - om[j] + g;
                ssPO += r * d * d;
            }
        for (std::size_t k = 0; k < x.size(); ++k) {
            const double d = x[k] - cm[(std::size_t(part[k]) - 1) * std::size_t(o) + std::size_t(appraiser[k]) - 1];
            ssE += d * d;
        }
        const double msP = ssP / (p - 1), msO = ssO / (o - 1), msPO = ssPO / ((o - 1) * (p - 1)),
                     msE = ssE / (p * o * (r - 1));
        auto root = [](double v) { return v > 0 ? std::sqrt(v) : 0.0; };
        // Variance components from the expected mean squares: appraiser (MS_O − MS_PO)/(p·r),
        // interaction (MS_PO − MS_E)/r, part (MS_P − MS_PO)/(o·r). root turns any negative into 0.
        const double ev = root(msE), av = root((msO - msPO) / (p * r)), inter = root((msPO - msE) / r),
                     pv = root((msP - msPO) / (o * r));
        const double tv = std::sqrt(ev * ev + av * av + inter * inter + pv * pv);
        // Tracks the largest measurement-system part of the total variance over all questions.
        worstSum = std::max(worstSum, (ev * ev + av * av + inter * inter) / (tv * tv));

        double exact = 0;
        QString kind;
        if (Q().question.contains(QLatin1String("equipment variation"))) {
            kind = QStringLiteral("equipment share");
            exact = ev / tv;
        } else if (Q().question.contains(QLatin1String("appraiser variation"))) {
            kind = QStringLiteral("appraiser share");
            exact = av / tv;
        } else if (Q().question.contains(QLatin1String("between the appraiser and the parts"))) {
            kind = QStringLiteral("interaction share");
            exact = inter / tv;
        } else {
            run.fail(QStringLiteral("question not understood: ") + Q().question);
            continue;
        }
        run.check(kind, storedAnswer(), exact);
        if (decimals(Q().answerSt) > 4)
            run.fail(QStringLiteral("share with more than four decimals: ") + Q().answerSt);
        zeros += Q().answerSt == QLatin1String("0");
    }
    run.verify();
    qInfo("MSA_RR: %d shares of 0; the three shares' squares sum to at most %.4f", zeros, worstSum);
    QVERIFY(worstSum <= 1.0);
}

void TestMsaCapabilityReliabilityExact::processCapability()
{
    // Every capability text ends with the request for three significant digits.
    const QString end = QStringLiteral("  Please provide your answer to at least 3 significant digits\\.$");
    // Two limits: group 1 is the lower specification and group 2 the upper.
    const QRegularExpression both(QStringLiteral("^Given the data below, a lower specification of ") + kNum
        + QStringLiteral(", and an upper specification of ") + kNum
        + QStringLiteral(", what is the long term process performance \\(Ppk\\)\\? ") + end);
    // Upper limit only, so group 1 is the upper specification.
    const QRegularExpression upper(
        QStringLiteral("^Given the data below, no lower specification, and an upper specification of ") + kNum
        + QStringLiteral(", what is the long term process performance \\(Ppk\\)\\?") + end);
    // Group 1 is the average and group 2 the upper specification.
    const QRegularExpression maxSd(QStringLiteral("^Given an average of ") + kNum
        + QStringLiteral(", no lower specification, and an upper specification of ") + kNum
        + QStringLiteral(", what is the maximum standard deviation if a Cpk greater than 1\\.67 is required\\?") + end);
    // Group 1 is the Cpk.
    const QRegularExpression beyond(QStringLiteral("^A process with a one-sided specification has a Cpk of ") + kNum
        + QStringLiteral("\\.  What percentage of the production falls beyond the specification "
                         "limit\\?  Do not enter your answer as a percentage\\.  For example, "
                         "enter 0\\.153 NOT 15\\.3%")
        + end);
    int negative = 0;
    harness::ExactRun run("ProcessCapability", kQuestions);
    while (run.next()) {
        harness::setStaleFields();
        QVERIFY(ProcessCapability::generateProcessCapabilityQuestion());
        const CurrentQuestion stale = harness::staleFields();
        // q_type and Subcat are compared with the preset values, so this generator is expected to
        // leave its tags as they were set.
        checkFields(run, stale.q_type, stale.Subcat);
        run.checkText(QStringLiteral("File2"), Q().File2, QStringLiteral("none"));
        const QString& text = Q().question;
        const auto mBoth = both.match(text), mUpper = upper.match(text);
        if (mBoth.hasMatch() || mUpper.hasMatch()) {
            const bool twoSided = mBoth.hasMatch();
            const auto& m = twoSided ? mBoth : mUpper;
            const std::vector<double> x = harness::column(Q().File1);
            // Questions with data carry 30 to 130 values.
            QVERIFY2(x.size() >= 30 && x.size() <= 130, qPrintable(Q().File1));
            const double xbar = mean(x), s = sd(x);
            // PPU = (USL − x̄)/(3s). With both limits the answer is the smaller of PPU and PPL =
            // (x̄ − LSL)/(3s); for x̄ 10, s 1, LSL 7 and USL 16 that is min(2, 1) = 1.
            const double ppu = (number(m.captured(twoSided ? 2 : 1)) - xbar) / (3 * s);
            const double exact = twoSided ? std::min(ppu, (xbar - number(m.captured(1))) / (3 * s)) : ppu;
            run.check(twoSided ? QStringLiteral("Ppk, both limits") : QStringLiteral("Ppk, upper limit"),
                storedAnswer(), exact);
            // A negative Ppk means the sample mean lies beyond a limit.
            negative += exact < 0;
        } else if (auto m = maxSd.match(text); m.hasMatch()) {
            run.checkText(QStringLiteral("File1 of a question without data"), Q().File1, QStringLiteral("none"));
            // Setting Cpk = (USL − average)/(3σ) to 1.67 gives σ = (USL − average)/5.01; an
            // average of 10 with USL 20 allows about 1.996.
            run.check(QStringLiteral("maximum sd"), storedAnswer(),
                (number(m.captured(2)) - number(m.captured(1))) / (3 * 1.67));
        } else if (auto m = beyond.match(text); m.hasMatch()) {
            run.checkText(QStringLiteral("File1 of a question without data"), Q().File1, QStringLiteral("none"));
            // The fraction past a single limit is the standard normal upper tail at 3 × Cpk; Cpk 1
            // gives about 0.00135.
            run.check(QStringLiteral("fraction beyond"), storedAnswer(),
                bm::cdf(bm::complement(bm::normal(), 3 * number(m.captured(1)))));
        } else {
            run.fail(QStringLiteral("question not understood: ") + text);
        }
    }
    run.verify();
    // Rare with real draws (a sample mean beyond a limit); the scripted test
    // holds the cases.
    qInfo("ProcessCapability: %d negative Ppk answers", negative);
}

void TestMsaCapabilityReliabilityExact::reliability()
{
    const QString decimal
        = QStringLiteral("  Enter your answer as a decimal, not a percent \\(for example enter 0\\.98, not 98%\\)\\.$");
    // Groups: 1 the component count, 2 series or parallel, 3 which reliability is given, 4 its
    // value, 5 which one is asked for.
    const QRegularExpression system(
        QStringLiteral("^A system consists of (\\d+) components in (series|parallel)\\.  The reliability of "
                       "(each component|the system) is ")
        + kNum + QStringLiteral("\\.  What is the (system|component) reliability\\?") + decimal);
    // Groups 1 and 2 hold the reliability and confidence percentages.
    const QRegularExpression demonstrate(
        QStringLiteral("^A component must demonstrate (\\d+)% reliability with (\\d+)% confidence\\.  "
                       "How many components must be tested with no failures meet these requirements\\?$"));
    // Groups: 1 the units, 2 the failure time (empty when nothing failed), 3 the removal time, 4
    // the shape, 5 the confidence, 6 the time asked about.
    const QRegularExpression weibull(
        QStringLiteral("^(\\d+) units are placed on a test stand; (?:there are no failures and the units|"
                       "a unit fails after (\\d+) hours of testing, and the remaining units) were removed "
                       "from testing after (\\d+) hours\\.  Given a Weibull time to fail distribution with a "
                       "shape parameter of ")
        + kNum + QStringLiteral(", what is the lower (\\d+)% confidence limit for reliability at (\\d+) hours\\?$"));
    harness::ExactRun run("Reliability", kQuestions);
    while (run.next()) {
        harness::setStaleFields();
        QVERIFY(Reliability::Reliability_questions());
        checkFields(run, QStringLiteral("Reliability"), QStringLiteral("Reliability"));
        const CurrentQuestion stale = harness::staleFields();
        // Reliability questions carry no data lists, so both keep their preset values.
        run.checkText(QStringLiteral("File1 untouched"), Q().File1, stale.File1);
        run.checkText(QStringLiteral("File2 untouched"), Q().File2, stale.File2);
        const QString& text = Q().question;
        if (const auto m = system.match(text); m.hasMatch()) {
            const double n = number(m.captured(1)), value = number(m.captured(4));
            const bool series = m.captured(2) == QLatin1String("series");
            const bool askSystem = m.captured(5) == QLatin1String("system");
            double exact = 0;
            // Series: system R^n, and a component is the n-th root. Parallel: system 1 − (1 −
            // R)^n, written with expm1 and log1p to keep precision near 1. Two components of 0.9
            // give 0.81 in series and 0.99 in parallel.
            if (series)
                exact = askSystem ? std::pow(value, n) : std::exp(std::log(value) / n);
            else
                exact = askSystem ? -std::expm1(n * std::log1p(-value)) : -std::expm1(std::log1p(-value) / n);
            run.check(m.captured(2) + (askSystem ? QStringLiteral(" system") : QStringLiteral(" component")),
                storedAnswer(), exact);
        } else if (const auto m = demonstrate.match(text); m.hasMatch()) {
            // The fewest units whose all surviving shows the reliability.
            const long double R = number(m.captured(1)) / 100.0L, risk = 1.0L - number(m.captured(2)) / 100.0L;
            // Counts up until R^units falls to the risk 1 − C or below. 90% reliability at 90%
            // confidence stops at 22, since 0.9^21 ≈ 0.109 and 0.9^22 ≈ 0.098.
            int units = 1;
            for (long double survive = R; survive > risk; survive *= R)
                ++units;
            // A whole unit count is compared as exact text, not within a tolerance.
            run.checkText(QStringLiteral("demonstration units"), Q().answerSt, QString::number(units));
        } else if (const auto m = weibull.match(text); m.hasMatch()) {
            const double n = number(m.captured(1)), T = number(m.captured(3)), beta = number(m.captured(4));
            const double C = number(m.captured(5)) / 100.0, t = number(m.captured(6));
            const bool failed = !m.captured(2).isEmpty();
            // Total scaled test time: each survivor adds T^β, and the failed unit adds its failure
            // time to the power β.
            const double W
                = failed ? (n - 1) * std::pow(T, beta) + std::pow(number(m.captured(2)), beta) : n * std::pow(T, beta);
            // Chi-square with 2(f + 1) degrees of freedom for f failures, so 2 or 4 here. The
            // complement at 1 − C gives the C quantile.
            const double chi2 = bm::quantile(bm::complement(bm::chi_squared(failed ? 4 : 2), 1.0 - C));
            // Lower confidence bound on the characteristic life, which turns into the lower
            // reliability bound exp(−(t/θ)^β).
            const double theta = std::pow(2 * W / chi2, 1 / beta);
            run.check(failed ? QStringLiteral("Weibull, one failure") : QStringLiteral("Weibull, no failure"),
                storedAnswer(), std::exp(-std::pow(t / theta, beta)));
        } else {
            run.fail(QStringLiteral("question not understood: ") + text);
        }
    }
    run.verify();
}

QTEST_GUILESS_MAIN(TestMsaCapabilityReliabilityExact)
#include "tst_msa_capability_reliability_exact.moc"
