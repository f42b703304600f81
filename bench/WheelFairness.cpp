// Fairness report: how often each option wins, over many simulated releases
// of a real wheel, through the code a release runs (Wheel::pickSpin).
//
//   wheel_fairness [releases per wheel, default 1000000] [option counts...]
//
// For each option count: the lowest and highest win count over the mean, the
// chi-square statistic against equal chances and its p-value, how many
// options were reached at all; then rounds with repeats off, which must give
// every option once per round, and how many draws a release took.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "Config.h"
#include "Wheel.h"
#include "WheelBenchApp.h"
#include "core/Log.h"
#include "store/KeyValueStore.h"
#include "testing/Harness.h"

namespace {

// Regularised upper incomplete gamma function Q(a, x): the series for P when
// x < a + 1, otherwise the continued fraction for Q (modified Lentz).
double upperGammaQ(double a, double x)
{
    if (x <= 0) return 1;
    const double logPrefix = -x + a * std::log(x) - std::lgamma(a);
    if (x < a + 1) {
        double term = 1 / a;
        double sum = term;
        for (int n = 1; n < 100000; ++n) {
            term *= x / (a + n);
            sum += term;
            if (std::fabs(term) < std::fabs(sum) * 1e-15) break;
        }
        return std::max(0.0, 1 - sum * std::exp(logPrefix));
    }
    const double tiny = 1e-300;
    double b = x + 1 - a;
    double c = 1 / tiny;
    double d = 1 / b;
    double h = d;
    for (int i = 1; i < 100000; ++i) {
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

struct Report {
    kite::testing::Harness harness;
    WheelBenchApp app;
    std::mt19937_64 starts{0x5eed5eedULL};
    long rerolls = 0;  // "Title:" lines since the last reset

    Report()
    {
        harness.launch(app);
        kite::setLogEcho(false);
        // Count re-rolls from the log; keep nothing else of it.
        kite::setLogSink([this](const std::string& line) {
            if (line.rfind("Title:", 0) == 0) ++rerolls;
        });
        kite::KeyValueStore::getInstance()->setString("currentTheme", "default");
        kite::KeyValueStore::getInstance()->setBool("randomResult", false);
    }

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
        const kite::Vec2 centre(768, 1024);
        auto at = [&](float degrees) {
            const float a = degrees * 3.14159265f / 180;
            return centre + kite::Vec2(std::cos(a), std::sin(a)) * 400;
        };
        harness.touchDown(at(45));
        harness.frame();
        for (int k = 0; k <= 90; ++k) {
            harness.touchMove(at(45 + (clockwise ? -k : k)));
            harness.frame();
        }
        harness.touchCancel();
        harness.frame();
        (void)wheel;
    }

    // Releases from random start angles; half turn clockwise, half not.
    void fairness(int n, long releases)
    {
        kite::RefVector<WheelItem> items;
        Wheel* wheel = build(n, items);
        std::vector<long> wins(static_cast<std::size_t>(n), 0);
        std::uniform_real_distribution<float> start(-720.0f, 360.0f);
        long clockwiseReleases = 0;
        for (int half = 0; half < 2; ++half) {
            setDirection(wheel, half == 0);
            for (long r = 0; r < releases / 2; ++r) {
                wheel->getWheelLayer()->setRotation(start(starts));
                const Wheel::SpinChoice choice = wheel->pickSpin();
                ++wins[static_cast<std::size_t>(choice.option)];
                clockwiseReleases += choice.distance > 0;
            }
        }
        const long total = releases / 2 * 2;
        const double mean = static_cast<double>(total) / n;
        double chi2 = 0;
        int reached = 0;
        for (long w : wins) {
            chi2 += (w - mean) * (w - mean) / mean;
            reached += w > 0;
        }
        const auto [low, high] = std::minmax_element(wins.begin(), wins.end());
        const double p = upperGammaQ((n - 1) / 2.0, chi2 / 2);
        std::printf("%5d %7d %9ld %8.4f %8.4f %11.2f %5d %8.4f %5d/%-5d %6.3f\n", n, wheel->getSectorCount(),
                    total, *low / mean, *high / mean, chi2, n - 1, p, reached, n,
                    static_cast<double>(clockwiseReleases) / static_cast<double>(total));
        wheel->removeFromParent();
        harness.frame();
    }

    // Rounds with repeats off: each round of n releases must draw every
    // option once. Reports the most draws one release needed.
    void noRepeat(int n, int rounds)
    {
        kite::KeyValueStore::getInstance()->setBool("noRepeatResult", true);
        kite::RefVector<WheelItem> items;
        Wheel* wheel = build(n, items);
        std::uniform_real_distribution<float> start(-720.0f, 360.0f);
        long mostDraws = 0;
        long bounded = 0;
        int goodRounds = 0;
        for (int round = 0; round < rounds; ++round) {
            std::vector<int> seen(static_cast<std::size_t>(n), 0);
            for (int r = 0; r < n; ++r) {
                wheel->getWheelLayer()->setRotation(start(starts));
                rerolls = 0;
                ++seen[static_cast<std::size_t>(wheel->pickSpin().option)];
                mostDraws = std::max(mostDraws, rerolls + 1);
                bounded += rerolls >= Wheel::maxSpinDraws;
            }
            goodRounds += std::all_of(seen.begin(), seen.end(), [](int c) { return c == 1; });
        }
        std::printf("%5d %6d %10d/%-4d %11ld %14ld\n", n, rounds, goodRounds, rounds, mostDraws, bounded);
        wheel->removeFromParent();
        harness.frame();
        kite::KeyValueStore::getInstance()->setBool("noRepeatResult", false);
    }
};

}  // namespace

int main(int argc, char** argv)
{
    long releases = 1000000;
    std::vector<int> counts = {2, 3, 4, 5, 7, 8, 13, 100, 181, 360, 999};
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
    for (int n : counts) report.fairness(n, releases);

    std::printf("\nRepeats off: rounds of n releases that drew every option once\n");
    std::printf("%5s %6s %15s %11s %14s\n", "n", "rounds", "complete", "most draws", "bound reached");
    for (int n : counts) report.noRepeat(n, n >= 100 ? 3 : 200);

    kite::setLogSink(nullptr);
    return 0;
}
