/*
 * Checks the growth model from the choice of problem to the printed height, the verdict and the
 * record mark. choose_problem fills the order by which compute_height sends the typed quantities
 * to the formula's slots, so it has to run first. Random draws depend on shared sources, which a
 * fixture installs and takes away again. Where long double has a 64-bit significand, seeded random
 * operands also compare the extended arithmetic and the whole formula with the processor's own
 * results.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <random>
#include <set>
#include <string>

#include "sim/extended_real.h"
#include "sim/growth_model.h"

namespace {

// Seven bytes hold one digit, the point, three decimals, "m" and the NUL, so this suits heights
// from 0 to below 10.
std::string height_text(double height) {
    char text[7];
    format_height(height, text);
    return text;
}

// a, b and c are in the order typed; the problem decides which slot each one feeds.
double height_of(int16_t problem, double a, double b, double c) {
    ingredient_order order{};
    EXPECT_EQ(choose_problem(problem, &order), problem);
    return compute_height(problem, order, a, b, c);
}

struct trial_case {
    int16_t problem;
    double a, b, c;
    const char *text;  // nullptr: the plant dies
};

TEST(GrowthModel, HeightsAndTextsMatchThePcBitForBit) {
    // The first row, by the formula in x87_height: u = 50 / 114 = 0.4386 gives 3.9397, v = 0.1 x
    // 50 / 19 = 0.2632 gives 1.7452, and with the base 1.6275 the height is 7.3123.
    const trial_case cases[] = {
        {1, 0, 50, 0.1, "7.312m"},
        {3, 70, 0.2, 0, "7.807m"},
        {5, 0.15, 0, 85, "7.877m"},
        {4, 64, 0, 0.16, "7.749m"},
        {2, 0, 0.1, 100, "6.167m"},
        {2, 0, 0, 0, "1.627m"},
        {1, 0.002, 0, 0, nullptr},
        {6, 0.5, 100, 0, nullptr},
        // Plain double arithmetic gets these three wrong.
        {5, 0.0, 0.00041, 85, "5.423m"},
        {5, 0, 0.00042, 102, "5.257m"},
        {4, 39, 0.00026, 0, "4.497m"},
        // An exact half, rounded away from zero.
        {1, 0.00013, 0, 0, "1.563m"},
        // Each problem's best entries reach the greatest height.
        {1, 0, 57, 0.19, "7.877m"},
        {2, 0, 0.18, 64, "7.877m"},
        {3, 71, 0.17, 0, "7.877m"},
        {4, 78, 0, 0.16, "7.877m"},
        {6, 0.14, 92, 0, "7.877m"},
        // The same entries in another problem feed other slots: 0.19 into slot 0 kills it.
        {6, 0, 57, 0.19, nullptr},
    };
    for (const trial_case &t : cases) {
        SCOPED_TRACE(testing::Message()
                     << "problem " << t.problem << " A=" << t.a << " B=" << t.b << " C=" << t.c);
        const double height = height_of(t.problem, t.a, t.b, t.c);
        EXPECT_EQ(plant_grows(height), t.text != nullptr) << height;
        if (t.text) {
            EXPECT_EQ(height_text(height), t.text);
        }
    }
    // Both curves peak at one half: u = 85 / 170 gives 4 and v = 0.15 x 50 / 15 gives 2.25. The
    // sum is stored just below 7.8775, hence the text 7.877m.
    EXPECT_EQ(height_of(5, 0.15, 0, 85), 7.8774999999999995);
    EXPECT_EQ(height_of(2, 0, 0, 0), 1.6275);
    // 1.6275 - 500 x 0.00013 = 1.5625, the exact half that prints as 1.563m.
    EXPECT_EQ(height_of(1, 0.00013, 0, 0), 1.5625);
    EXPECT_NEAR(height_of(1, 0, 50, 0.1), 7.312326, 1e-6);
    // Past v = 1 the last term turns negative: v = 0.5 x 50 / 14 = 1.786 takes away 12.63.
    EXPECT_NEAR(height_of(6, 0.5, 100, 0), -7.030297, 1e-6);
    EXPECT_NEAR(height_of(1, 0.002, 0, 0), 0.6275, 1e-12);
}

TEST(GrowthModel, VerdictTurnsStrictlyAboveOneMetre) {
    EXPECT_FALSE(plant_grows(1.0));
    EXPECT_FALSE(plant_grows(-3.0));
    // The smallest double above 1 grows although its text reads 1.000m, so the verdict must come
    // from the number, not the text.
    const double just_above = std::nextafter(1.0, 2.0);
    EXPECT_TRUE(plant_grows(just_above));
    EXPECT_EQ(height_text(just_above), "1.000m");
}

TEST(GrowthModel, WorldRecordOnlyRisesWithinARun) {
    double world_record = starting_world_record;
    // 7.8 would beat the starting record but comes after 7.806637, and equalling the record does
    // not beat it.
    const double heights[] = {7.312326, 7.806637, 7.8, 7.806637};
    const bool beaten[] = {false, true, false, false};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(beats_record(heights[i], world_record), beaten[i]) << heights[i];
        if (beats_record(heights[i], world_record)) world_record = heights[i];
    }
    EXPECT_EQ(world_record, 7.806637);
    EXPECT_EQ(height_text(starting_world_record), "7.760m");
}

TEST(GrowthModel, RecordMarkOnTheMetreScale) {
    // The marks fit 170 less 20 pixels a metre, rounded to nearest: 7.8775 gives 157.55, so 158,
    // and the mark is at 12.
    EXPECT_EQ(record_mark_y(starting_world_record), 15);
    EXPECT_EQ(record_mark_y(height_of(3, 70, 0.2, 0)), 14);
    EXPECT_EQ(record_mark_y(height_of(5, 0.15, 0, 85)), 12);
    EXPECT_EQ(record_mark_y(0.0), 170);
    // 20 x 1.025 lies just below 20.5: kept exact it truncates to 20; plain doubles round it up.
    EXPECT_EQ(record_mark_y(1.025), 150);
}

TEST(GrowthModel, ChosenProblemsFeedTheirSlots) {
    // Entry i of a row is the slot that quantity i feeds: problem 3 sends A to slot 1, B to slot 2
    // and C to slot 0.
    const int16_t expected[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 2, 0},
                                    {1, 0, 2}, {2, 0, 1}, {2, 1, 0}};
    for (int16_t p = 1; p <= 6; ++p) {
        ingredient_order order{};
        EXPECT_EQ(choose_problem(p, &order), p);
        // This compares bytes, so expected must keep the element type of slot_of.
        EXPECT_EQ(std::memcmp(order.slot_of, expected[p - 1], sizeof order.slot_of), 0) << p;
    }
    ingredient_order order{};
    EXPECT_EQ(choose_problem(65536 + 3, &order), 3);  // only the low 16 bits are the problem
    EXPECT_EQ(order.slot_of[0], 1);
}

// The clock is a plain function without arguments, so the tests set its time through this
// variable.
std::time_t fixed_seconds = 0;
std::time_t fixed_clock() { return fixed_seconds; }

class RandomChoice : public testing::Test {
protected:
    void SetUp() override { set_random_source(fixed_clock, nullptr, nullptr); }
    // Without this reset, later tests would go on drawing from the fixed clock.
    void TearDown() override { set_random_source(nullptr, nullptr, nullptr); }
};

TEST_F(RandomChoice, SameSecondSameProblemAndEveryProblemOccurs) {
    std::set<int16_t> drawn;
    // Problem 0 asks for a draw. Sixty successive seconds must between them bring up all six
    // problems.
    for (std::time_t t = 1000000000; t < 1000000060; ++t) {
        fixed_seconds = t;
        ingredient_order first{}, second{};
        const int16_t p = choose_problem(0, &first);
        ASSERT_GE(p, 1);
        ASSERT_LE(p, 6);
        EXPECT_EQ(choose_problem(0, &second), p) << "reseeded from the same second";
        EXPECT_EQ(std::memcmp(&first, &second, sizeof first), 0);
        drawn.insert(p);
    }
    EXPECT_EQ(drawn.size(), 6u);
}

TEST_F(RandomChoice, DrawIsFixedForAGivenSecond) {
    // The generator is our own, so a given second draws the same problem on every platform.
    fixed_seconds = 1700000000;
    ingredient_order order{};
    const int16_t p = choose_problem(0, &order);
    // Installing the source again between the draws shows that the result does not hang on what
    // was drawn before.
    set_random_source(fixed_clock, nullptr, nullptr);
    EXPECT_EQ(choose_problem(0, &order), p);
    // Static, so that the lambda can write it without a capture.
    static uint32_t seen_seed;
    set_random_source(
        fixed_clock, [](uint32_t s) { seen_seed = s; }, [] { return uint32_t(10); });
    EXPECT_EQ(choose_problem(0, &order), 5);  // 10 % 6 + 1
    EXPECT_EQ(seen_seed, 1700000000u);
}

// ---- The extended arithmetic against the x87's own long double, where there is one --------

#if LDBL_MANT_DIG == 64
long double exactly(extended_real x) {
    // The 64-bit significand fits whole and ldexp changes only the exponent, so nothing is rounded
    // here.
    const long double m = std::ldexp(static_cast<long double>(x.significand), x.exponent);
    return x.negative ? -m : m;
}

extended_real random_extended(std::mt19937_64 &rng, int exponent, bool sparse) {
    // The top bit is set in each operand, which keeps it normalised: its size lies from
    // 2^(exponent + 63) up to 2^(exponent + 64).
    uint64_t significand = uint64_t(1) << 63;
    if (sparse) {  // few bits set: sums land on exact ties and exact zeros of the rounding
        for (int bits = static_cast<int>(rng() % 3); bits > 0; --bits)
            significand |= uint64_t(1) << (rng() % 63);
    } else {
        significand |= rng();
    }
    return {static_cast<bool>(rng() & 1), exponent, significand};
}

TEST(ExtendedReal, EveryOperationRoundsAsTheX87Does) {
    std::mt19937_64 rng(12345);
    for (int i = 0; i < 300000; ++i) {
        const bool sparse = i % 3 == 2;
        // With bit 63 set, exponents -90 to -51 give values from 2^-27 to below 2^13.
        const int ea = -90 + static_cast<int>(rng() % 40);
        // Close exponents bring cancellations; sparse operands about 64 bits apart meet the
        // guard and sticky bits; the rest spread widely.
        const int eb = i % 3 == 0 ? ea + static_cast<int>(rng() % 3) - 1
                       : sparse   ? ea - 60 - static_cast<int>(rng() % 10)
                                  : -90 + static_cast<int>(rng() % 140);
        const extended_real a = random_extended(rng, ea, sparse);
        const extended_real b = random_extended(rng, eb, sparse);
        // volatile has the operations done at run time instead of folded at build time.
        const volatile long double x = exactly(a), y = exactly(b);
        ASSERT_EQ(exactly(ext_add(a, b)), x + y) << i;
        ASSERT_EQ(exactly(ext_sub(a, b)), x - y) << i;
        ASSERT_EQ(exactly(ext_mul(a, b)), x * y) << i;
        ASSERT_EQ(exactly(ext_div(a, b)), x / y) << i;
        ASSERT_EQ(to_double(a), static_cast<double>(x)) << i;
        ASSERT_EQ(exactly(ext_sub(a, a)), 0.0L);
    }
}

// The formula written with the x87's long double: what the original computed.
double x87_height(int16_t p, const ingredient_order &order, double a, double b, double c) {
    double slot[3];
    slot[order.slot_of[0]] = a;
    slot[order.slot_of[1]] = b;
    slot[order.slot_of[2]] = c;
    // Each term is narrowed to double before the sum, and volatile forces the store. Keeping terms
    // in long double would change the last bits.
    const volatile double term0 = static_cast<double>(-500.0L * slot[0]);
    const volatile double u = static_cast<double>(slot[1] / static_cast<long double>(14 * p + 100));
    const volatile double term1 = static_cast<double>((16.0L * u) * (1.0L - u));
    const volatile double v =
        static_cast<double>((slot[2] * 50.0L) / static_cast<long double>(20 - p));
    const volatile double term2 = static_cast<double>((9.0L * v) * (1.0L - v));
    // The base is the double nearest 1.6275; a long double literal would differ in its low bits.
    const long double base = static_cast<double>(1.6275);
    return static_cast<double>(((base + term0) + term1) + term2);
}

// A quantity as a pupil types it: up to seven characters, digits and at most one point.
double typed_quantity(std::mt19937_64 &rng) {
    const int length = 1 + static_cast<int>(rng() % 7);
    // The range is -1 to length, and both ends mean no point. A lone "." is possible and reads as
    // 0.
    const int point = static_cast<int>(rng() % (length + 2)) - 1;
    std::string text;
    for (int i = 0; i < length; ++i)
        text += (i == point) ? '.' : static_cast<char>('0' + rng() % 10);
    return std::strtod(text.c_str(), nullptr);
}

TEST(ExtendedReal, FormulaAgreesWithTheX87OnTypedQuantities) {
    std::mt19937_64 rng(2024);
    for (int i = 0; i < 300000; ++i) {
        const auto p = static_cast<int16_t>(1 + i % 6);
        ingredient_order order{};
        choose_problem(p, &order);
        // Braces evaluate left to right, so a seed always gives the same three quantities.
        double q[3] = {typed_quantity(rng), typed_quantity(rng), typed_quantity(rng)};
        // Slot 0 costs 500 per unit and would kill nearly every plant, so each second round zeroes
        // the quantity that feeds it.
        if (i % 2)
            q[order.slot_of[0] == 0 ? 0 : (order.slot_of[1] == 0 ? 1 : 2)] = 0;  // live plants
        const double ours = compute_height(p, order, q[0], q[1], q[2]);
        ASSERT_EQ(ours, x87_height(p, order, q[0], q[1], q[2]))
            << "problem " << p << " " << q[0] << " " << q[1] << " " << q[2];
    }
}
#endif

}  // namespace
