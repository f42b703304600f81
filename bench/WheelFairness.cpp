// Fairness report: how often each option wins, over many simulated releases
// of a real wheel, through the code a release runs (Wheel::pickSpin).
//
//   wheel_fairness [releases per wheel, default 1000000] [option counts...]
//   wheel_fairness --all [--out DIR] [--per-option K]
//
// --all sweeps every count from 2 to 999 (K releases per option, at least
// 100,000 per count; K defaults to 200), with repeats on and off, and writes
// DIR/fairness.md and DIR/fairness.png (DIR defaults to docs/ in the source
// tree).
//
// For each option count: the lowest and highest win count over the mean, the
// chi-square statistic against equal chances and its p-value, how many
// options were reached at all; then rounds with repeats off, which must give
// every option once per round, and how many draws a release took.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ctime>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "Config.h"
#include "Wheel.h"
#include "WheelBenchApp.h"
#include "core/Log.h"
#include "scene/DrawNode.h"
#include "scene/Label.h"
#include "store/KeyValueStore.h"
#include "testing/Harness.h"

namespace {

// Regularised upper incomplete gamma function Q(a, x): the series for P when
// x < a + 1, otherwise the continued fraction for Q (modified Lentz).
double upperGammaQ(double a, double x)
{
    // A chi-square of 0 gives x = 0, and its p-value is 1. Returning here also keeps log(x) away
    // from zero.
    if (x <= 0) return 1;
    // The logarithm of x^a e^-x / Gamma(a), the factor common to both branches. It stays a
    // logarithm until the end because for large a the power and the gamma function would overflow
    // a double by themselves.
    const double logPrefix = -x + a * std::log(x) - std::lgamma(a);
    // Each expansion is used where it converges fast. With a = 0.5, x = 0.2 is below 1.5 and takes
    // the series; x = 1.92 takes the continued fraction and gives about 0.05, the familiar p of
    // 3.84 at one degree of freedom.
    if (x < a + 1) {
        double term = 1 / a;
        double sum = term;
        for (int n = 1; n < 100000; ++n) {
            // Term n is the one before it times x / (a + n), so no power or factorial is computed
            // on its own. The loop ends once a term no longer changes the sum at double precision.
            term *= x / (a + n);
            sum += term;
            if (std::fabs(term) < std::fabs(sum) * 1e-15) break;
        }
        // The series gives P, so Q is its complement. Rounding can push the sum just past 1, hence
        // the floor at 0.
        return std::max(0.0, 1 - sum * std::exp(logPrefix));
    }
    // Stands in for a denominator that comes out as zero, so that the divisions below stay finite.
    const double tiny = 1e-300;
    double b = x + 1 - a;
    double c = 1 / tiny;
    double d = 1 / b;
    double h = d;
    for (int i = 1; i < 100000; ++i) {
        // Step i of the fraction: c and d carry the ratios of successive numerators and
        // denominators, and h is multiplied by their product until that product is 1 to within
        // 1e-15.
        const double an = -i * (i - a);
        b += 2;
        d = an * d + b;
        if (std::fabs(d) < tiny) d = tiny;
        c = b + an / c;
        if (std::fabs(c) < tiny) c = tiny;
        d = 1 / d;
        const double delta = d * c;
        h *= delta;
        if (std::fabs(delta - 1) < 1e-15) break;
    }
    return std::exp(logPrefix) * h;
}

// One row of the repeats-on test. The ratios are wins over the mean wins per option, p is the
// upper tail of chiSquare at n - 1 degrees of freedom, and clockwiseShare is the part of the
// releases whose chosen distance was positive.
struct FairnessResult {
    int n = 0;
    int sectors = 0;
    long releases = 0;
    double minOverMean = 0, maxOverMean = 0;
    double chiSquare = 0, p = 0;
    int reached = 0;
    double clockwiseShare = 0;
};

// One row of the repeats-off test. decileP stays 0 when a wheel has fewer than 10 options, because
// no pick is sorted into tenths then; readers must check n before using it.
struct NoRepeatResult {
    int n = 0;
    int rounds = 0, completeRounds = 0;
    long mostDraws = 0, boundReached = 0;
    // Each pick's place among the options still available, in tenths,
    // against what a uniform pick among them would give.
    double decileChiSquare = 0, decileP = 0;
};

// Holds the launched headless app and runs both tests on it, one wheel at a time. The log sink set
// in the constructor points back at this object, so it has to be cleared before the object goes
// away, as sweepAll and main do at their ends.
struct Report {
    kite::testing::Harness harness;
    WheelBenchApp app;
    // The seed is fixed, so the sequence of start angles repeats from run to run. Both tests take
    // from this one generator, so a changed count or number of releases shifts the angles of all
    // later tests.
    std::mt19937_64 starts{0x5eed5eedULL};
    long rerolls = 0;  // "Title:" lines since the last reset

    explicit Report(kite::testing::Harness::Options options = {}) : harness(options)
    {
        harness.launch(app);
        kite::setLogEcho(false);
        // Count re-rolls from the log; keep nothing else of it.
        kite::setLogSink([this](const std::string& line) {
            // A prefix test: rfind with position 0 can match at the start of the line and nowhere
            // else. The count depends on the wording of the wheel's log line, so changing that
            // text would leave rerolls at 0.
            if (line.rfind("Title:", 0) == 0) ++rerolls;
        });
        kite::KeyValueStore::getInstance()->setString("currentTheme", "default");
        kite::KeyValueStore::getInstance()->setBool("randomResult", false);
    }

    // The wheel is given the address of the caller's items, so both tests declare items before the
    // wheel and take the wheel off the container before items goes out of scope. The frame at the
    // end runs with the wheel in place, before any touch or pick.
    Wheel* build(int n, kite::RefVector<WheelItem>& items)
    {
        WheelBenchApp::fillItems(items, n);
        auto* wheel = new Wheel(n, &items);
        wheel->setAnchorPoint({0, 0});
        wheel->setPosition(768, 1024);
        app.container->addChild(wheel);
        wheel->setTouchEnabled(true);
        harness.frame();
        return wheel;
    }

    // A real drag that turns the wheel 90 degrees one way and is cancelled:
    // the wheel reads the direction and keeps it, and does not spin.
    void setDirection(Wheel* wheel, bool clockwise)
    {
        // Must match the position build() gives the wheel, since the drag has to circle the
        // wheel's own centre to be read as a turn.
        const kite::Vec2 centre(768, 1024);
        // A point on a circle of radius 400 round the centre: 45 degrees gives about (1051, 1307).
        auto at = [&](float degrees) {
            const float a = degrees * 3.14159265f / 180;
            return centre + kite::Vec2(std::cos(a), std::sin(a)) * 400;
        };
        harness.touchDown(at(45));
        harness.frame();
        // One degree per frame, from 45 down to -45 for clockwise and up to 135 for
        // counter-clockwise, so the wheel sees a steady movement and not a jump.
        for (int k = 0; k <= 90; ++k) {
            harness.touchMove(at(45 + (clockwise ? -k : k)));
            harness.frame();
        }
        // Cancelled and not lifted: lifting the finger would be a release, and the spin it starts
        // would run into the measurement.
        harness.touchCancel();
        harness.frame();
        (void)wheel;
    }

    // Releases from random start angles; half turn clockwise, half not.
    FairnessResult fairness(int n, long releases)
    {
        kite::RefVector<WheelItem> items;
        Wheel* wheel = build(n, items);
        std::vector<long> wins(static_cast<std::size_t>(n), 0);
        // The range spans exactly three full turns, so every angle on the circle is equally
        // likely. A range that was not a whole number of turns would favour some sectors at the
        // start.
        std::uniform_real_distribution<float> start(-720.0f, 360.0f);
        long clockwiseReleases = 0;
        // The direction is set once per half and then kept by the wheel, so the drag with its many
        // frames is not repeated for each release.
        for (int half = 0; half < 2; ++half) {
            setDirection(wheel, half == 0);
            for (long r = 0; r < releases / 2; ++r) {
                wheel->getWheelLayer()->setRotation(start(starts));
                // Picks the result without playing the spin, which is what makes a million
                // releases affordable. No frame is run between picks.
                const Wheel::SpinChoice choice = wheel->pickSpin();
                ++wins[static_cast<std::size_t>(choice.option)];
                clockwiseReleases += choice.distance > 0;
            }
        }
        FairnessResult result;
        result.n = n;
        result.sectors = wheel->getSectorCount();
        // What was really run: each half does releases / 2, so an odd 100001 counts as 100000. The
        // mean and the share below must use this number, or the win counts would not add up to it.
        result.releases = releases / 2 * 2;
        const double mean = static_cast<double>(result.releases) / n;
        for (long w : wins) {
            // Two options with 50100 and 49900 wins have a mean of 50000. Each adds 100 * 100 /
            // 50000 = 0.2, so the statistic is 0.4, and p comes out near 0.53.
            result.chiSquare += (w - mean) * (w - mean) / mean;
            result.reached += w > 0;
        }
        const auto [low, high] = std::minmax_element(wins.begin(), wins.end());
        result.minOverMean = *low / mean;
        result.maxOverMean = *high / mean;
        // The upper tail of a chi-square distribution is Q(degrees of freedom / 2, statistic / 2),
        // with n - 1 degrees because the wins have a fixed total.
        result.p = upperGammaQ((n - 1) / 2.0, result.chiSquare / 2);
        result.clockwiseShare = static_cast<double>(clockwiseReleases) / static_cast<double>(result.releases);
        // The container must be empty again before the next count builds its wheel at the same
        // place.
        wheel->removeFromParent();
        harness.frame();
        return result;
    }

    static void print(const FairnessResult& r)
    {
        // The widths match the heading that main prints; change both together. The seventh column
        // is the degrees of freedom.
        std::printf("%5d %7d %9ld %8.4f %8.4f %11.2f %5d %8.4f %5d/%-5d %6.3f\n", r.n, r.sectors, r.releases,
                    r.minOverMean, r.maxOverMean, r.chiSquare, r.n - 1, r.p, r.reached, r.n, r.clockwiseShare);
    }

    // Rounds with repeats off: each round of n releases must draw every
    // option once. Reports the most draws one release needed.
    NoRepeatResult noRepeat(int n, int rounds)
    {
        // Set before the wheel is built and put back to false at the end, because the sweep goes
        // on to the repeats-on test of the next count with the same store.
        kite::KeyValueStore::getInstance()->setBool("noRepeatResult", true);
        kite::RefVector<WheelItem> items;
        Wheel* wheel = build(n, items);
        std::uniform_real_distribution<float> start(-720.0f, 360.0f);
        NoRepeatResult result;
        result.n = n;
        result.rounds = rounds;
        std::vector<long> deciles(10, 0);
        std::vector<double> expected(10, 0.0);
        for (int round = 0; round < rounds; ++round) {
            // Starts empty for each round, in step with the wheel, which begins a new round once
            // all n options are drawn.
            std::vector<int> seen(static_cast<std::size_t>(n), 0);
            for (int r = 0; r < n; ++r) {
                // With r releases done in this round, n - r options are left, as long as none came
                // twice.
                const int available = n - r;
                wheel->getWheelLayer()->setRotation(start(starts));
                // Reset just before the pick, so that the sink counts the re-rolls of this release
                // alone. The first draw is not a re-roll, hence the + 1 in mostDraws.
                rerolls = 0;
                const int option = wheel->pickSpin().option;
                ++seen[static_cast<std::size_t>(option)];
                result.mostDraws = std::max(result.mostDraws, rerolls + 1);
                result.boundReached += rerolls >= Wheel::maxSpinDraws;
                // The pick's rank among the options not drawn yet this round.
                int rank = 0;
                // Counts the undrawn options below the picked one. With 12 options, 0 and 3
                // already drawn and 5 picked, those are 1, 2 and 4: rank 3 of 10 available, which
                // falls in tenth 3.
                for (int k = 0; k < option; ++k) rank += seen[static_cast<std::size_t>(k)] == 0;
                // With fewer than 10 options left, some tenths could not be hit at all, so these
                // picks are left out of both the counted and the expected figures.
                if (available >= 10) {
                    ++deciles[static_cast<std::size_t>(rank * 10 / available)];
                    // What a uniform pick among `available` would put in each tenth.
                    for (int k = 0; k < available; ++k) {
                        // The tenths are uneven when the number left is not a multiple of 10, so
                        // the expectation is summed rank by rank. With 15 left, ranks 0 and 1 fall
                        // in tenth 0 but rank 2 alone in tenth 1: 2/15 against 1/15.
                        expected[static_cast<std::size_t>(k * 10 / available)] += 1.0 / available;
                    }
                }
            }
            // A round counts as complete when each option came exactly once; one repeat in n
            // releases also means one option missed.
            result.completeRounds += std::all_of(seen.begin(), seen.end(), [](int c) { return c == 1; });
        }
        // Any pick that was counted added to all ten expectations, so a positive first one means
        // none of the divisors below is zero.
        if (expected[0] > 0) {
            for (std::size_t k = 0; k < 10; ++k) {
                const double e = expected[k];
                result.decileChiSquare += (deciles[k] - e) * (deciles[k] - e) / e;
            }
            // Ten tenths with a fixed total leave 9 degrees of freedom, and 9 / 2 is 4.5.
            result.decileP = upperGammaQ(4.5, result.decileChiSquare / 2);
        }
        wheel->removeFromParent();
        harness.frame();
        kite::KeyValueStore::getInstance()->setBool("noRepeatResult", false);
        return result;
    }

    static void print(const NoRepeatResult& r)
    {
        std::printf("%5d %6d %10d/%-4d %11ld %14ld\n", r.n, r.rounds, r.completeRounds, r.rounds, r.mostDraws,
                    r.boundReached);
    }
};


// --- the sweep over every count ------------------------------------------

struct Sweep {
    // Both lists get one entry per count, in rising order of n. The report and the plot read them
    // after the sweep is finished.
    std::vector<FairnessResult> fair;
    std::vector<NoRepeatResult> noRepeat;
    long perOption = 200;
    double seconds = 0;
};

// Both ends are included.
struct Range {
    int from, to;
};
// Together these cover 2 to 999 without gap or overlap, so each count lands in one row of each
// table. The first ends at 9 because the tenths test needs 10 options.
constexpr Range ranges[] = {{2, 9}, {10, 99}, {100, 360}, {361, 999}};

// Fisher's method: combines independent p-values into one.
double combinedP(const std::vector<double>& ps)
{
    // For independent uniform p-values, -2 ln p summed over k of them follows a chi-square with 2k
    // degrees of freedom, so Q takes k and half the sum. A single p of 0.05 gives x = 5.99 and
    // comes back as 0.05. The floor of 1e-300 keeps the logarithm finite when p is 0.
    double x = 0;
    for (double p : ps) x += -2 * std::log(std::max(p, 1e-300));
    return upperGammaQ(static_cast<double>(ps.size()), x / 2);
}

bool writeMarkdown(const Sweep& sweep, const std::string& path)
{
    std::ofstream md(path);
    if (!md) return false;
    long totalReleases = 0;
    for (const auto& r : sweep.fair) totalReleases += r.releases;
    md << "# How fair is the wheel?\n\n"
       << "Every option count from 2 to 999 was spun through the same release code the app runs "
          "(`Wheel::pickSpin`, built in Release), from random start angles, half of the releases turning "
          "clockwise and half counter-clockwise.\n\n"
       << "Made by `build-bench/wheel_fairness --all` (see the README for the build), taking "
       << static_cast<long>(sweep.seconds) << " s of processor time for " << totalReleases << " releases in all.\n\n"
       << "## Method\n\n"
       << "- **Repeats on** (every option can win every time): for each count n, max(100,000, "
       << sweep.perOption << " x n) releases. For each option the number of wins is compared with the mean: "
          "min/mean and max/mean are the least and most often drawn options over the mean, and the chi-square "
          "statistic against equal chances (n - 1 degrees of freedom) gives a p-value. For a fair wheel the "
          "p-values of the 998 counts are spread evenly between 0 and 1: about 5% of them fall below 0.05 "
          "by chance alone. Fisher's method combines them into one p-value per range.\n"
       << "- **Repeats off** (\"No Repeat Result\": a drawn option sits out until all are drawn): rounds of n "
          "releases each. Every round must draw every option exactly once. Each pick's place among the options "
          "still available is sorted into tenths and compared with what a uniform pick among them would give "
          "(chi-square, 9 degrees of freedom, pooled over the rounds of a count, picks with at least 10 options "
          "left).\n"
       << "- The expected spread of min/mean and max/mean for a fair wheel shrinks as 1/sqrt(mean wins per "
          "option); the plot shows the band of 3.5 standard deviations.\n\n"
       << "![min/max over mean and p against the count](fairness.png)\n\n"
       << "## Repeats on\n\n"
       << "| counts | releases per count | worst min/mean | worst max/mean | p below 0.05 | smallest p | "
          "combined p | every option reached |\n"
       << "|---|---|---|---|---|---|---|---|\n";
    char buf[512];
    for (const Range& range : ranges) {
        // Starting values that the first count replaces: the least drawn option is at most at the
        // mean, so its ratio is below 2, and the most drawn one is above 0.
        double worstMin = 2, worstMax = 0, smallestP = 1;
        int below = 0, count = 0, worstMinN = 0, worstMaxN = 0;
        // -1 means that no count has been seen yet; starting at 0 would make the minimum stick
        // there.
        long fewest = -1, most = 0;
        bool allReached = true;
        std::vector<double> ps;
        for (const auto& r : sweep.fair) {
            if (r.n < range.from || r.n > range.to) continue;
            ++count;
            if (r.minOverMean < worstMin) worstMin = r.minOverMean, worstMinN = r.n;
            if (r.maxOverMean > worstMax) worstMax = r.maxOverMean, worstMaxN = r.n;
            smallestP = std::min(smallestP, r.p);
            below += r.p < 0.05;
            allReached = allReached && r.reached == r.n;
            fewest = fewest < 0 ? r.releases : std::min(fewest, r.releases);
            most = std::max(most, r.releases);
            ps.push_back(r.p);
        }
        // A range without results gets no row, which also keeps the percentage below from dividing
        // by zero.
        if (count == 0) continue;
        std::snprintf(buf, sizeof buf, "| %d-%d | %ld-%ld | %.4f (n=%d) | %.4f (n=%d) | %d of %d (%.1f%%) | %.4f | %.3f | %s |\n",
                      range.from, range.to, fewest, most, worstMin, worstMinN, worstMax, worstMaxN, below, count,
                      100.0 * below / count, smallestP, combinedP(ps), allReached ? "yes" : "NO");
        md << buf;
    }
    md << "\n## Repeats off\n\n"
       << "| counts | rounds per count | rounds that drew every option once | most draws in one release | "
          "tenths: p below 0.05 | combined p |\n"
       << "|---|---|---|---|---|---|\n";
    for (const Range& range : ranges) {
        int rounds = 0, complete = 0, below = 0, count = 0, fewestRounds = -1, mostRounds = 0;
        long mostDraws = 0;
        std::vector<double> ps;
        for (const auto& r : sweep.noRepeat) {
            if (r.n < range.from || r.n > range.to) continue;
            rounds += r.rounds;
            complete += r.completeRounds;
            mostDraws = std::max(mostDraws, r.mostDraws);
            fewestRounds = fewestRounds < 0 ? r.rounds : std::min(fewestRounds, r.rounds);
            mostRounds = std::max(mostRounds, r.rounds);
            // Smaller wheels carry a decileP of 0 that was not measured. Counted in, it would pass
            // for a p below 0.05 and pull the combined p to zero.
            if (r.n >= 10) {
                ++count;
                below += r.decileP < 0.05;
                ps.push_back(r.decileP);
            }
        }
        if (rounds == 0) continue;
        // The range 2-9 has rounds but no tenths, so it takes the other format, which leaves out
        // the percentage and the combined p.
        if (count > 0) {
            std::snprintf(buf, sizeof buf, "| %d-%d | %d-%d | %d of %d | %ld | %d of %d (%.1f%%) | %.3f |\n",
                          range.from, range.to, fewestRounds, mostRounds, complete, rounds, mostDraws, below,
                          count, 100.0 * below / count, combinedP(ps));
        } else {
            std::snprintf(buf, sizeof buf, "| %d-%d | %d-%d | %d of %d | %ld | (fewer than 10 options) | |\n",
                          range.from, range.to, fewestRounds, mostRounds, complete, rounds, mostDraws);
        }
        md << buf;
    }
    md << "\nA release draws again when it lands on an option already drawn, at most "
       << Wheel::maxSpinDraws
       << " times; after that it picks uniformly among the options left, so a release never hangs.\n";
    // Pushes the buffered text out first, so that a full disk or a similar write error shows in
    // the stream state returned here.
    md.flush();
    return static_cast<bool>(md);
}

// The plot, drawn by the engine itself: min/mean and max/mean (top) and p
// (bottom) against the count.
bool writePlot(Report& report, const Sweep& sweep, const std::string& path)
{
    // The design size that WheelBenchApp sets; sweepAll asks for a frame of as many pixels, so one
    // plot unit is one pixel.
    const float width = 1536, height = 2048;
    auto* plot = kite::Node::create();
    report.app.container->addChild(plot);
    auto* back = kite::DrawNode::create();
    plot->addChild(back);
    // A white page, added before the lines, labels and dots so that they are drawn on top of it.
    const kite::Vec2 box[4] = {{0, 0}, {width, 0}, {width, height}, {0, height}};
    back->drawPolygon(box, 4, kite::Color4F::white(), 0, kite::Color4F::white());

    const float left = 170, right = width - 60;
    // Maps 2 to the left edge and 999 to the right one, 997 steps apart: n = 500 lands at about
    // 822.
    auto xOf = [&](int n) { return left + (right - left) * static_cast<float>(n - 2) / 997.0f; };
    auto rect = [&](kite::DrawNode* node, float x0, float y0, float x1, float y1, kite::Color4F c) {
        const kite::Vec2 v[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        node->drawPolygon(v, 4, c, 0, c);
    };
    auto text = [&](const std::string& s, float x, float y, float size, kite::Vec2 anchor) {
        auto* label = kite::Label::createWithSystemFont(s, "Arial", size);
        label->setTextColor(kite::Color4B(40, 40, 40, 255));
        label->setAnchorPoint(anchor);
        label->setPosition(x, y);
        plot->addChild(label);
    };
    const kite::Color4F axis(0.25f, 0.25f, 0.25f, 1), grid(0.85f, 0.85f, 0.85f, 1);
    const kite::Color4F blue(0.15f, 0.35f, 0.8f, 1), red(0.85f, 0.2f, 0.15f, 1), band(0.6f, 0.6f, 0.6f, 1);

    // bottom and top are heights on the page; low and high are the values shown there.
    struct Panel {
        float bottom, top, low, high;
    };
    const Panel ratio{1180, 1900, 0.6f, 1.4f};
    const Panel pval{180, 900, 0.0f, 1.0f};
    auto yOf = [](const Panel& panel, double v) {
        const double t = (v - panel.low) / (panel.high - panel.low);
        // A ratio of 1.0 is halfway up its panel, at 1180 + 0.5 * 720 = 1540. Values outside the
        // panel are held at its edge, so an outlier still shows as a dot on the border.
        return panel.bottom + static_cast<float>(std::clamp(t, 0.0, 1.0)) * (panel.top - panel.bottom);
    };
    auto* lines = kite::DrawNode::create();
    plot->addChild(lines);
    for (const Panel* panel : {&ratio, &pval}) {
        rect(lines, left, panel->bottom, right, panel->bottom + 3, axis);
        rect(lines, left - 3, panel->bottom, left, panel->top, axis);
        for (int n : {100, 200, 300, 400, 500, 600, 700, 800, 900}) {
            rect(lines, xOf(n) - 1, panel->bottom, xOf(n) + 1, panel->top, grid);
            text(std::to_string(n), xOf(n), panel->bottom - 12, 34, {0.5f, 1});
        }
    }
    for (double v : {0.6, 0.8, 1.0, 1.2, 1.4}) {
        rect(lines, left, yOf(ratio, v) - 1, right, yOf(ratio, v) + 1, grid);
        text(kite::format("%.1f", v), left - 14, yOf(ratio, v), 34, {1, 0.5f});
    }
    for (double v : {0.0, 0.25, 0.5, 0.75, 1.0}) {
        rect(lines, left, yOf(pval, v) - 1, right, yOf(pval, v) + 1, grid);
        text(kite::format("%.2f", v), left - 14, yOf(pval, v), 34, {1, 0.5f});
    }
    rect(lines, left, yOf(pval, 0.05) - 2, right, yOf(pval, 0.05) + 2, red);
    // Expected band for a fair wheel: 1 +- 3.5 / sqrt(mean wins per option).
    for (const auto& r : sweep.fair) {
        const double mean = static_cast<double>(r.releases) / r.n;
        // With 200 wins per option this is 3.5 / 14.1, about 0.25. The sweep runs at least 100,000
        // releases for up to 999 options, so the mean stays above 100 and the band below 0.35,
        // inside the panel's 0.4 on either side.
        const double spread = 3.5 / std::sqrt(mean);
        const float x = xOf(r.n);
        rect(lines, x - 1, yOf(ratio, 1 + spread) - 1, x + 1, yOf(ratio, 1 + spread) + 1, band);
        rect(lines, x - 1, yOf(ratio, 1 - spread) - 1, x + 1, yOf(ratio, 1 - spread) + 1, band);
    }
    // A node of its own, added after the grid and the band, so the dots are not covered by them.
    auto* dots = kite::DrawNode::create();
    plot->addChild(dots);
    for (const auto& r : sweep.fair) {
        const float x = xOf(r.n);
        rect(dots, x - 2.5f, yOf(ratio, r.maxOverMean) - 2.5f, x + 2.5f, yOf(ratio, r.maxOverMean) + 2.5f, red);
        rect(dots, x - 2.5f, yOf(ratio, r.minOverMean) - 2.5f, x + 2.5f, yOf(ratio, r.minOverMean) + 2.5f, blue);
        rect(dots, x - 2.5f, yOf(pval, r.p) - 2.5f, x + 2.5f, yOf(pval, r.p) + 2.5f, blue);
    }
    text("Wins of the most (red) and least (blue) drawn option over the mean", width / 2, 1990, 42, {0.5f, 1});
    text("grey: 1 +- 3.5 / sqrt(mean wins), the spread of a fair wheel", width / 2, 1935, 34, {0.5f, 1});
    text("Chi-square p against equal chances (red line: 0.05)", width / 2, 1020, 42, {0.5f, 1});
    text("number of options", width / 2, 60, 38, {0.5f, 0});
    text("number of options", width / 2, 1060, 38, {0.5f, 0});
    // The plot has to be drawn in a frame before the screenshot can hold it.
    report.harness.frame();
    const bool saved = report.harness.saveScreenshot(path);
    plot->removeFromParent();
    return saved;
}

int sweepAll(const std::string& outDir, long perOption)
{
    kite::testing::Harness::Options options;
    options.framePixels = {1536, 2048};
    Report report(options);
    Config::seedRandom(20240607);
    Sweep sweep;
    sweep.perOption = perOption;
    const std::clock_t started = std::clock();
    for (int n = 2; n <= 999; ++n) {
        // The floor of 100,000 holds up to 500 options at the default of 200 per option; above
        // that the releases grow with n, to 199,800 at 999.
        sweep.fair.push_back(report.fairness(n, std::max(100000L, perOption * n)));
        // About 4000 releases per count: 2000 rounds with 2 options, 4 rounds with 999.
        sweep.noRepeat.push_back(report.noRepeat(n, std::max(2, 4000 / n)));
        if (n % 10 == 0 || n == 999) {
            // The carriage return rewrites one line on stderr, which leaves stdout for the result.
            std::fprintf(stderr, "\rfairness: %d of 999 counts done", n);
            std::fflush(stderr);
        }
    }
    // Processor time of the tests alone, taken before the report and the plot are written, because
    // the report prints it.
    sweep.seconds = static_cast<double>(std::clock() - started) / CLOCKS_PER_SEC;
    std::fprintf(stderr, "\n");
    std::error_code error;
    // The error is not checked here: if the directory cannot be made, opening fairness.md in it
    // fails and is reported below.
    std::filesystem::create_directories(outDir, error);
    const bool written = writeMarkdown(sweep, outDir + "/fairness.md");
    const bool plotted = writePlot(report, sweep, outDir + "/fairness.png");
    // The sink refers to report, which is destroyed when this function returns.
    kite::setLogSink(nullptr);
    if (!written || !plotted) {
        std::fprintf(stderr, "fairness: could not write %s/%s\n", outDir.c_str(),
                     !written ? "fairness.md" : "fairness.png");
        return 1;
    }
    std::printf("wrote %s/fairness.md and fairness.png (%.0f s)\n", outDir.c_str(), sweep.seconds);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--all") == 0) {
        std::string outDir = std::string(ROTASELECT_SOURCE_DIR) + "/docs";
        long perOption = 200;
        // Options are read as name and value pairs. An unknown name is skipped along with its
        // value, and a last name without a value is ignored.
        for (int i = 2; i + 1 < argc; i += 2) {
            if (std::strcmp(argv[i], "--out") == 0) outDir = argv[i + 1];
            else if (std::strcmp(argv[i], "--per-option") == 0) perOption = std::max(1L, std::atol(argv[i + 1]));
        }
        return sweepAll(outDir, perOption);
    }

    long releases = 1000000;
    std::vector<int> counts = {2, 3, 4, 5, 7, 8, 13, 100, 181, 360, 999};
    // At least 2, so that each direction gets a release and the mean is not zero. Text that is not
    // a number reads as 0 and is raised to 2 as well.
    if (argc > 1) releases = std::max(2L, std::atol(argv[1]));
    if (argc > 2) {
        counts.clear();
        for (int i = 2; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
    }

    Report report;
    Config::seedRandom(20240607);

    std::printf("Wins per option over %ld releases from random start angles (repeats on)\n", releases);
    std::printf("%5s %7s %9s %8s %8s %11s %5s %8s %11s %6s\n", "n", "sectors", "releases", "min/mean",
                "max/mean", "chi-square", "df", "p", "reached", "cw");
    // One Report serves all counts, so the app is launched once and the wheels follow one another
    // in it.
    for (int n : counts) Report::print(report.fairness(n, releases));

    std::printf("\nRepeats off: rounds of n releases that drew every option once\n");
    std::printf("%5s %6s %15s %11s %14s\n", "n", "rounds", "complete", "most draws", "bound reached");
    // A round is n releases, so large wheels get fewer rounds: 3 rounds of 999 are 2997 releases,
    // where 200 would be 199,800.
    for (int n : counts) Report::print(report.noRepeat(n, n >= 100 ? 3 : 200));

    kite::setLogSink(nullptr);
    return 0;
}
