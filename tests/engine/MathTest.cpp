/*
 * Checks the engine's math types and functions, largely through tables of inputs and expected
 * results, with loops that put the current row into a SCOPED_TRACE so that a failure names it. The
 * stream operators print values for those traces and for near, sameRotation and matrixNear, which
 * compare within a tolerance and report what differs. Random draws come from one shared generator,
 * so every test that draws first seeds it or sets its state, which keeps the statistical limits
 * repeatable from run to run. Rotations are judged largely by what they do to vectors, because a
 * quaternion and its negation are the same rotation.
 */
#include "engine/math/Color.h"
#include "engine/math/GlmInterop.h"
#include "engine/math/Mathf.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

// Readable failure messages and traces.
static std::ostream& operator<<(std::ostream& os, const Vector2& v) {
    return os << "(" << v.x << ", " << v.y << ")";
}
// These operators sit in namespace engine rather than in the unnamed one below, because
// argument-dependent lookup then finds them from inside gtest's message templates.
static std::ostream& operator<<(std::ostream& os, const Vector3& v) {
    return os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
static std::ostream& operator<<(std::ostream& os, const Quaternion& q) {
    return os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}
static std::ostream& operator<<(std::ostream& os, const Color& c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

} // namespace engine

namespace {

using engine::Color;
using engine::Mathf;
using engine::Matrix4x4;
using engine::Quaternion;
using engine::Random;
using engine::Vector2;
using engine::Vector3;

::testing::AssertionResult near(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
    // A NaN distance fails this comparison and so ends up as a failure, not as a match.
    if (Vector3::distance(actual, expected) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << actual << " is not within " << tolerance << " of " << expected;
}

// Compares what two rotations do to the basis, independent of the quaternion's sign and of
// Quaternion::operator== and Quaternion::angle, which are under test themselves.
::testing::AssertionResult sameRotation(const Quaternion& actual, const Quaternion& expected,
                                        float tolerance = 1e-4f) {
    // A rotation is linear, so two rotations that agree on all three basis vectors agree on every
    // vector.
    for (const Vector3& axis : {Vector3::right(), Vector3::up(), Vector3::forward()}) {
        Vector3 a = actual * axis;
        Vector3 e = expected * axis;
        // Written as a negated <= so that NaN counts as a mismatch; a plain > would be false for
        // NaN and let it pass.
        if (!(Vector3::distance(a, e) <= tolerance)) {
            return ::testing::AssertionFailure() << "turns " << axis << " into " << a << ", expected " << e;
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult matrixNear(const Matrix4x4& actual, const Matrix4x4& expected,
                                      float tolerance = 1e-4f) {
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            // The negated form makes NaN fail here too. Callers that pass a tolerance of 0 ask for
            // equal elements.
            if (!(std::abs(actual(row, col) - expected(row, col)) <= tolerance)) {
                return ::testing::AssertionFailure()
                       << "element (" << row << ", " << col << ") is " << actual(row, col) << ", expected "
                       << expected(row, col);
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// ---------------------------------------------------------------------------------------------- Mathf

TEST(MathfTest, RoundSendsExactHalvesToTheEvenNeighbour) {
    // Ties go to the even neighbour, so 10.5 gives 10 and 11.5 gives 12. 0.49999997 is the largest
    // float below one half: adding 0.5 gives 1 after rounding, so a floor(x + 0.5) method would
    // return 1 instead of 0. From 8388608 upwards floats have no fractional part, and there the
    // same addition would turn 8388609 into 8388610.
    struct Case {
        float in;
        float expected;
    };
    // clang-format off
    const Case cases[] = {
        {10.5f, 10}, {11.5f, 12}, {-10.5f, -10}, {-11.5f, -12}, {0.5f, 0}, {1.5f, 2}, {-0.5f, 0}, {2.5f, 2},
        {-2.5f, -2}, {2.4f, 2}, {2.6f, 3}, {-2.6f, -3}, {-2.4f, -2}, {0.49999997f, 0},
        {8388609.0f, 8388609.0f}, {-7.0f, -7}, {0.0f, 0}, {1e-30f, 0}, {16777216.0f, 16777216.0f}
    };
    // clang-format on
    // Must not rely on the FPU mode: a different mode left set by other code must not change results.
    for (int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        std::fesetround(mode);
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << "x = " << c.in << ", rounding mode " << mode);
            // A result of -0.0 for the input -0.5 compares equal to the 0 in the table, so the
            // sign of a zero is not checked.
            EXPECT_EQ(Mathf::round(c.in), c.expected);
            EXPECT_EQ(Mathf::roundToInt(c.in), static_cast<int>(c.expected));
        }
    }
    // The list ends with rounding toward zero, and later tests in the same process would inherit
    // that mode. The loop uses EXPECT, which does not return from the test, so this line is
    // reached after a mismatch as well.
    std::fesetround(FE_TONEAREST);
}

TEST(MathfTest, ToIntConversionsRoundTheRightWayAndSaturate) {
    constexpr int intMax = std::numeric_limits<int>::max();
    constexpr int intMin = std::numeric_limits<int>::min();
    // Negative fractions tell the conversions apart from a plain cast: -2.7 floors to -3, while a
    // cast would give -2. The values 3e9 and -3e9 lie outside int, where a cast is undefined, so
    // the result is pinned to the nearest limit. NaN is defined to give 0.
    struct Case {
        float in;
        int floor, ceil, round;
    };
    // clang-format off
    const Case cases[] = {
        {-0.5f, -1, 0, 0}, {2.7f, 2, 3, 3}, {-2.7f, -3, -2, -3}, {3.0f, 3, 3, 3}, {-1e-7f, -1, 0, 0},
        {3e9f, intMax, intMax, intMax}, {-3e9f, intMin, intMin, intMin}, {std::nanf(""), 0, 0, 0}
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "x = " << c.in);
        EXPECT_EQ(Mathf::floorToInt(c.in), c.floor);
        EXPECT_EQ(Mathf::ceilToInt(c.in), c.ceil);
        EXPECT_EQ(Mathf::roundToInt(c.in), c.round);
    }
}

TEST(MathfTest, ClampChecksMinBeforeMaxSoReversedBoundsStayDefined) {
    // With reversed bounds the order of the checks decides the result. clamp(5, 10, 0) finds 5
    // below min and returns 10 without looking at max, while clamp(15, 10, 0) passes the min
    // check, exceeds max and returns 0. std::clamp leaves such bounds undefined.
    struct Case {
        float value, min, max, expected;
    };
    // clang-format off
    const Case cases[] = {
        {5, 0, 10, 5}, {-1, 0, 10, 0}, {11, 0, 10, 10}, {0, 0, 10, 0}, {5, 10, 0, 10}, {-5, 10, 0, 10},
        {15, 10, 0, 0}
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "clamp(" << c.value << ", " << c.min << ", " << c.max << ")");
        EXPECT_EQ(Mathf::clamp(c.value, c.min, c.max), c.expected);
        // Every number in the table is whole, so the casts lose nothing and the same rows serve
        // for the int overload.
        EXPECT_EQ(Mathf::clamp(static_cast<int>(c.value), static_cast<int>(c.min), static_cast<int>(c.max)),
                  static_cast<int>(c.expected));
    }
    EXPECT_EQ(Mathf::clamp01(-0.5f), 0.0f);
    EXPECT_EQ(Mathf::clamp01(1.5f), 1.0f);
    EXPECT_EQ(Mathf::clamp01(0.25f), 0.25f);
}

TEST(MathfTest, MixedIntAndFloatArgumentsUseTheFloatOverload) {
    // The return types are checked at compile time, so a wrong overload stops the build. The int
    // version would cut 0.5 down to 0 before clamping, which the value checks below would also
    // show.
    static_assert(std::is_same_v<decltype(Mathf::clamp(0.5f, 0, 1)), float>);
    static_assert(std::is_same_v<decltype(Mathf::clamp(1, 2, 3)), int>);
    static_assert(std::is_same_v<decltype(Random::range(0, 2.5f)), float>);
    EXPECT_EQ(Mathf::clamp(0.5f, 0, 1), 0.5f);
    EXPECT_EQ(Mathf::max(1, 1.5f), 1.5f);
    EXPECT_EQ(Mathf::min(0.25f, 1), 0.25f);
    // The braces select the overloads that take a list, once with floats and once with ints.
    EXPECT_EQ(Mathf::max({3.0f, -1.0f, 7.5f}), 7.5f);
    EXPECT_EQ(Mathf::min({3, -1, 7}), -1);
}

TEST(MathfTest, LerpClampsTAndInverseLerpClampsItsResult) {
    // Each row holds both answers for one t. For t = 2 between 0 and 10, lerp stops at 10, while
    // lerpUnclamped goes on to 20.
    struct Case {
        float a, b, t, clamped, unclamped;
    };
    // clang-format off
    const Case cases[] = {
        {0, 10, 0.5f, 5, 5}, {0, 10, -1, 0, -10}, {0, 10, 2, 10, 20}, {10, 0, 0.25f, 7.5f, 7.5f}
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "lerp(" << c.a << ", " << c.b << ", " << c.t << ")");
        EXPECT_FLOAT_EQ(Mathf::lerp(c.a, c.b, c.t), c.clamped);
        EXPECT_FLOAT_EQ(Mathf::lerpUnclamped(c.a, c.b, c.t), c.unclamped);
    }

    // The bounds may run downwards: for 2.5 between 10 and 0 the result is (2.5 - 10) / (0 - 10) =
    // 0.75. Equal bounds would divide by zero, so they are defined to give 0 whatever the value
    // is.
    struct InverseCase {
        float a, b, value, expected;
    };
    // clang-format off
    const InverseCase inverseCases[] = {
        {0, 10, 5, 0.5f}, {0, 10, -5, 0}, {0, 10, 15, 1}, {10, 0, 2.5f, 0.75f}, {3, 3, 3, 0}, {3, 3, 100, 0}
    };
    // clang-format on
    for (const InverseCase& c : inverseCases) {
        SCOPED_TRACE(::testing::Message() << "inverseLerp(" << c.a << ", " << c.b << ", " << c.value << ")");
        EXPECT_FLOAT_EQ(Mathf::inverseLerp(c.a, c.b, c.value), c.expected);
    }
}

TEST(MathfTest, AngleHelpersTakeTheShortWayRound) {
    // Whole turns drop out: 1170 is three turns plus 90, so the delta is 90. Exactly half a turn
    // could go either way, and the row {0, 180} fixes it as +180.
    struct Case {
        float current, target, delta;
    };
    // clang-format off
    const Case cases[] = {
        {0, 350, -10}, {350, 10, 20}, {0, 180, 180}, {0, 1170, 90}, {-720, 0, 0}, {10, -10, -20}
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "deltaAngle(" << c.current << ", " << c.target << ")");
        EXPECT_NEAR(Mathf::deltaAngle(c.current, c.target), c.delta, 1e-4f);
    }
    // The short way from 350 to 10 is +20, and half of it gives 360. The result is not wrapped
    // back to 0, so callers have to accept angles outside 0 to 360. In the next line t clamps to
    // 1, which gives 350 + 20 = 370.
    EXPECT_NEAR(Mathf::lerpAngle(350, 10, 0.5f), 360, 1e-4f);
    EXPECT_NEAR(Mathf::lerpAngle(350, 10, 3.0f), 370, 1e-4f);
    EXPECT_NEAR(Mathf::moveTowardsAngle(350, 10, 5), 355, 1e-4f);
    // Once the target is within reach the function returns the target as it was passed, 10, and
    // not the equivalent 370.
    EXPECT_NEAR(Mathf::moveTowardsAngle(350, 10, 100), 10, 1e-4f);

    // Negative input still lands inside the interval, where std::fmod would give -1.
    EXPECT_NEAR(Mathf::repeat(-1, 3), 2, 1e-5f);
    EXPECT_NEAR(Mathf::repeat(7, 3), 1, 1e-5f);
    // The value bounces between 0 and 3 with a period of 6: 4 is one past the turning point and
    // comes back to 2, and -1 is mirrored to 1.
    EXPECT_NEAR(Mathf::pingPong(4, 3), 2, 1e-5f);
    EXPECT_NEAR(Mathf::pingPong(-1, 3), 1, 1e-5f);
    EXPECT_NEAR(Mathf::pingPong(1.5f, 3), 1.5f, 1e-5f);
    EXPECT_EQ(Mathf::moveTowards(0, 10, 3), 3);
    EXPECT_EQ(Mathf::moveTowards(0, 10, 30), 10);
}

TEST(MathfTest, ApproximatelyScalesWithTheOperands) {
    // The permitted gap grows with the operands. At one million a difference of 0.5 still passes,
    // while at 1 a difference of 0.00001 does not. Next to zero there is nothing to scale by, so a
    // tiny fixed floor remains: it admits 1e-44, a few of the smallest float steps, but not 1e-40.
    struct Case {
        float a, b;
        bool expected;
    };
    // clang-format off
    const Case cases[] = {
        {1, 1 + 1e-7f, true}, {1, 1.00001f, false}, {1e6f, 1e6f + 0.5f, true}, {1e6f, 1e6f + 2.0f, false},
        {0, 0, true}, {0, 1e-44f, true}, {0, 1e-40f, false}
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.a << " ~ " << c.b);
        EXPECT_EQ(Mathf::approximately(c.a, c.b), c.expected);
    }
}

TEST(MathfTest, PowersOfTwo) {
    // Zero and negative values have no power to go to and give 0. Above 2^30 the next power would
    // be 2^31, which does not fit in an int, so next is 0 while closest still finds 2^30. A tie
    // goes up: 6 lies midway between 4 and 8 and gives 8.
    struct Case {
        int value;
        bool isPower;
        int next, closest;
    };
    // clang-format off
    const Case cases[] = {
        {0, false, 0, 0}, {1, true, 1, 1}, {3, false, 4, 4}, {5, false, 8, 4}, {6, false, 8, 8},
        {1024, true, 1024, 1024}, {1025, false, 2048, 1024}, {-4, false, 0, 0},
        {1 << 30, true, 1 << 30, 1 << 30}, {(1 << 30) + 1, false, 0, 1 << 30}
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "value " << c.value);
        EXPECT_EQ(Mathf::isPowerOfTwo(c.value), c.isPower);
        EXPECT_EQ(Mathf::nextPowerOfTwo(c.value), c.next);
        EXPECT_EQ(Mathf::closestPowerOfTwo(c.value), c.closest);
    }
}

TEST(MathfTest, SmoothDampConvergesWithoutOvershootAndRespectsMaxSpeed) {
    const float dt = 1.0f / 60.0f;
    float current = 0;
    float velocity = 0;
    for (int i = 0; i < 300; ++i) {
        // The function keeps its state in velocity, which it takes by reference and updates, so
        // the same variable has to be passed on every step. 300 steps of 1/60 s simulate five
        // seconds, far longer than the smoothing time of 0.3 s.
        float next = Mathf::smoothDamp(current, 10, velocity, 0.3f, Mathf::Infinity, dt);
        ASSERT_GE(next, current) << "step " << i;
        ASSERT_LE(next, 10.0f) << "step " << i;
        current = next;
    }
    EXPECT_NEAR(current, 10, 1e-3f);
    EXPECT_NEAR(velocity, 0, 1e-2f);

    current = 0;
    velocity = 0;
    for (int i = 0; i < 20; ++i) {
        float next = Mathf::smoothDamp(current, 100, velocity, 0.1f, 5, dt);
        // A speed limit of 5 allows 5/60, about 0.083, per step. The small extra term covers float
        // rounding.
        EXPECT_LE(next - current, 5 * dt + 1e-5f) << "step " << i;
        current = next;
    }

    // Arriving fast: the spring step would carry it past the goal.
    velocity = 1000;
    EXPECT_EQ(Mathf::smoothDamp(0, 10, velocity, 0.1f, Mathf::Infinity, dt), 10);
    EXPECT_EQ(velocity, 0);
    // The same overshoot with the signs turned round, because the check for passing the goal
    // depends on the direction of travel.
    velocity = -1000;
    EXPECT_EQ(Mathf::smoothDamp(0, -10, velocity, 0.1f, Mathf::Infinity, dt), -10);

    velocity = 2;
    // A zero time step must leave the position alone. Deriving the velocity from distance over
    // time would divide by zero here, so the test asks for a finite value.
    EXPECT_EQ(Mathf::smoothDamp(4, 10, velocity, 0.3f, Mathf::Infinity, 0), 4);
    EXPECT_TRUE(std::isfinite(velocity));
    velocity = 0;
    // Already at the goal with no time passing, the same division would be 0/0, and the NaN would
    // spread into every later step through velocity.
    EXPECT_EQ(Mathf::smoothDamp(10, 10, velocity, 0.3f, Mathf::Infinity, 0), 10);
    EXPECT_EQ(velocity, 0);
}

// ---------------------------------------------------------------------------------------------- Random

std::vector<float> drawFloats(int n, const std::function<float()>& draw) {
    std::vector<float> values(static_cast<size_t>(n));
    for (float& v : values) {
        v = draw();
    }
    return values;
}

TEST(RandomTest, IntRangeExcludesMaxIncludesMinAndSwapsReversedBounds) {
    // The first argument is included and the second excluded in either order: range(0, 10) gives 0
    // to 9, and range(10, 0) gives 1 to 10. Equal arguments return that value. The last two rows
    // span nearly all of int, where max - min overflows a 32-bit int.
    struct Case {
        int min, max;
        int lo, hi; // inclusive bounds of the results
    };
    constexpr int intMax = std::numeric_limits<int>::max();
    constexpr int intMin = std::numeric_limits<int>::min();
    // clang-format off
    const Case cases[] = {
        {0, 10, 0, 9}, {-5, 5, -5, 4}, {3, 3, 3, 3}, {0, 1, 0, 0}, {10, 0, 1, 10}, {-1, -2, -1, -1},
        {intMin, intMax, intMin, intMax - 1}, {intMax, intMin, intMin + 1, intMax}
    };
    // clang-format on
    const int samples = 20000;
    Random::initState(1234);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "range(" << c.min << ", " << c.max << ")");
        // Widened to 64 bits because hi - lo overflows int for the rows that span the whole type.
        // Those rows get no counters, since 20000 draws cannot fill billions of values.
        const bool small = static_cast<int64_t>(c.hi) - c.lo < 50;
        std::vector<int> counts(small ? static_cast<size_t>(c.hi - c.lo + 1) : 0);
        bool sawMin = false;
        for (int i = 0; i < samples; ++i) {
            int r = Random::range(c.min, c.max);
            ASSERT_GE(r, c.lo);
            ASSERT_LE(r, c.hi);
            // In the reversed rows c.min is the larger bound, so this also checks that the
            // included end stays with the first argument after a swap.
            sawMin = sawMin || r == c.min;
            if (small) {
                ++counts[static_cast<size_t>(r - c.lo)];
            }
        }
        if (small) {
            EXPECT_TRUE(sawMin);
            const double expected = double(samples) / double(counts.size());
            for (size_t k = 0; k < counts.size(); ++k) {
                // With ten possible values about 2000 hits are expected for each, and 300 either
                // way is allowed. That is about seven standard deviations, wide enough for chance
                // but narrow enough to notice a biased mapping.
                EXPECT_NEAR(counts[k], expected, expected * 0.15) << "value " << c.lo + int(k);
            }
        }
    }
}

TEST(RandomTest, FloatRangeIncludesBothEndsCoversTheRangeAndSwaps) {
    // The rows include reversed bounds, an empty interval and the full float range, whose width
    // overflows float.
    struct Case {
        float min, max;
    };
    constexpr float big = std::numeric_limits<float>::max();
    const Case cases[] = {{0, 1}, {-3, 5}, {5, -3}, {2, 2}, {-1e-3f, 1e-3f}, {-big, big}};
    const int samples = 20000;
    const int buckets = 10;
    Random::initState(99);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "range(" << c.min << ", " << c.max << ")");
        const double lo = std::min(c.min, c.max);
        const double hi = std::max(c.min, c.max);
        // Computed in double because max - min is infinite in float for the last row.
        const double span = hi - lo;
        std::vector<int> counts(buckets);
        double smallest = hi;
        double largest = lo;
        for (int i = 0; i < samples; ++i) {
            double r = Random::range(c.min, c.max);
            ASSERT_GE(r, lo);
            ASSERT_LE(r, hi);
            smallest = std::min(smallest, r);
            largest = std::max(largest, r);
            if (span > 0) {
                // A draw equal to hi would give index 10, one past the end, so it is counted in
                // the last bucket. An empty interval skips this, as it would divide by zero.
                ++counts[std::min<size_t>(buckets - 1, static_cast<size_t>((r - lo) / span * buckets))];
            }
        }
        if (span > 0) {
            // Of 20000 draws about 20 should fall in the lowest thousandth of the interval, so a
            // gap at either end shows up here.
            EXPECT_LT(smallest, lo + span * 1e-3);
            EXPECT_GT(largest, hi - span * 1e-3);
            const double expected = double(samples) / buckets;
            for (int k = 0; k < buckets; ++k) {
                EXPECT_NEAR(counts[static_cast<size_t>(k)], expected, expected * 0.15) << "bucket " << k;
            }
        }
    }

    // The int overload would cut 2.5 to 2 and return whole numbers, so a single fractional value
    // proves that the float version ran.
    std::vector<float> mixed = drawFloats(200, [] { return Random::range(0, 2.5f); });
    EXPECT_TRUE(std::any_of(mixed.begin(), mixed.end(), [](float v) { return v != std::floor(v); }))
        << "range(0, 2.5f) behaved like the int overload";
}

TEST(RandomTest, ValueStaysInUnitInterval) {
    Random::initState(5);
    double sum = 0;
    const int samples = 20000;
    for (int i = 0; i < samples; ++i) {
        float v = Random::value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        sum += v;
    }
    // The mean of 20000 uniform draws has a standard deviation of about 0.002, so the limit of
    // 0.01 leaves about five of them.
    EXPECT_NEAR(sum / samples, 0.5, 0.01);
}

TEST(RandomTest, BothEndsOfTheUnitIntervalAreReachable) {
    // xoshiro128** output depends on s1 alone: these states produce all-zero and all-one raw bits next.
    const Random::State zeroBits{1, 0, 1, 1};
    // The generator's output is rotl(s1 * 5, 7) * 9 in 32 bits. Here s1 * 5 is 0x8f8e38e3, the
    // rotation gives 0xc71c71c7, and times 9 that is 0xffffffff. The other words are non-zero,
    // which keeps the state away from all zeros.
    const Random::State oneBits{1, 0x831c71c7u, 1, 1};
    struct Case {
        Random::State state;
        float value, range, reversedRange;
    };
    // All-zero bits give -3 for both argument orders and all-one bits give 5, so reversed bounds
    // are swapped before the mapping instead of being interpolated backwards.
    const Case cases[] = {{zeroBits, 0, -3, -3}, {oneBits, 1, 5, 5}};
    for (const Case& c : cases) {
        // Each draw advances the generator, so the state is set again before every check to give
        // it the same raw bits.
        Random::setState(c.state);
        EXPECT_EQ(Random::value(), c.value);
        Random::setState(c.state);
        EXPECT_EQ(Random::range(-3.0f, 5.0f), c.range);
        Random::setState(c.state);
        EXPECT_EQ(Random::range(5.0f, -3.0f), c.reversedRange);
    }
}

TEST(RandomTest, SeedAndStateSnapshotsReproduceTheSequence) {
    auto draw = [] { return drawFloats(8, [] { return Random::value(); }); };
    Random::initState(7);
    std::vector<float> first = draw();
    Random::initState(7);
    EXPECT_EQ(draw(), first);
    Random::initState(8);
    EXPECT_NE(draw(), first);

    Random::initState(7);
    draw();
    // Taken after eight draws, so the snapshot has to hold the generator's current position, not
    // just the seed.
    Random::State snapshot = Random::state();
    std::vector<float> afterSnapshot = draw();
    // Moves the generator somewhere else, so that the matching sequence below can come only from
    // setState.
    Random::initState(12345);
    draw();
    Random::setState(snapshot);
    EXPECT_EQ(Random::state(), snapshot);
    EXPECT_EQ(draw(), afterSnapshot);

    // An all-zero state must not lock the generator into a constant.
    Random::setState(Random::State{});
    // Xoshiro maps an all-zero state to itself and would put out the same value for ever, making
    // the first and last of these draws equal.
    std::vector<float> fromZero = draw();
    EXPECT_NE(fromZero.front(), fromZero.back());
}

TEST(RandomTest, SequenceForAFixedSeedIsPinned) {
    // Recorded replays depend on this exact sequence: changing the generator must be a deliberate act.
    Random::initState(2024);
    std::vector<int> values(4);
    for (int& v : values) {
        v = Random::range(0, 1000000);
    }
    // The numbers depend on the seeding, on the generator and on how range maps raw bits to an
    // interval, so a change in any of the three shows up here.
    EXPECT_EQ(values, (std::vector<int>{563430, 697615, 290872, 550115}));
}

TEST(RandomTest, GeometricSamplesAreUniformOverTheirShapes) {
    Random::initState(42);
    const int samples = 20000;
    Vector3 sum;
    int upperCap = 0;
    float longest = 0;
    for (int i = 0; i < samples; ++i) {
        Vector3 p = Random::insideUnitSphere();
        ASSERT_LE(p.magnitude(), 1.0f + 1e-6f);
        longest = std::max(longest, p.magnitude());
        sum += p;
    }
    // The ball of radius 0.99 holds about 97 percent of the volume, so 20000 uniform points are
    // practically certain to include one outside it.
    EXPECT_GT(longest, 0.99f);
    // Points spread evenly around the origin average out to about zero, so a drift here would mean
    // that one side is favoured.
    EXPECT_TRUE(near(sum / samples, Vector3::zero(), 0.02f));

    sum = Vector3::zero();
    for (int i = 0; i < samples; ++i) {
        Vector3 p = Random::onUnitSphere();
        ASSERT_NEAR(p.magnitude(), 1.0f, 1e-5f);
        sum += p;
        upperCap += p.z > 0.5f ? 1 : 0;
    }
    EXPECT_TRUE(near(sum / samples, Vector3::zero(), 0.02f));
    // The cap above z = 0.5 holds a quarter of a uniform sphere's area.
    EXPECT_NEAR(double(upperCap) / samples, 0.25, 0.015);

    int innerDisc = 0;
    for (int i = 0; i < samples; ++i) {
        Vector2 p = Random::insideUnitCircle();
        ASSERT_LE(p.magnitude(), 1.0f + 1e-6f);
        // Half the radius encloses a quarter of the disc's area. Drawing the radius evenly instead
        // of the area would put half of the points in here, crowding the centre.
        innerDisc += p.magnitude() < 0.5f ? 1 : 0;
    }
    EXPECT_NEAR(double(innerDisc) / samples, 0.25, 0.015);

    // Uniform rotations: forward lands uniformly on the sphere, and the rotation angle has the density
    // (1 - cos a) / pi, so P(a < 90) = (pi/2 - 1) / pi.
    upperCap = 0;
    int underQuarterTurn = 0;
    for (int i = 0; i < samples; ++i) {
        Quaternion q = Random::rotation();
        ASSERT_NEAR(Quaternion::dot(q, q), 1.0f, 1e-5f);
        upperCap += (q * Vector3::forward()).z > 0.5f ? 1 : 0;
        // The turn angle is 2 * acos(|w|). The absolute value is needed because q and -q are the
        // same rotation, and the cap at 1 because rounding can push |w| slightly above 1, where
        // acos returns NaN.
        underQuarterTurn += 2.0f * std::acos(std::min(1.0f, std::abs(q.w))) < Mathf::PI / 2 ? 1 : 0;
    }
    EXPECT_NEAR(double(upperCap) / samples, 0.25, 0.015);
    // The expected share is about 0.18. Picking a random axis and an evenly spread angle would
    // give 0.5 instead.
    EXPECT_NEAR(double(underQuarterTurn) / samples, (Mathf::PI / 2 - 1) / Mathf::PI, 0.015);
}

// ---------------------------------------------------------------------------------------------- Vectors

TEST(VectorTest, NormalizeTreatsVectorsShorterThan1em5AsZero) {
    // The rows stand on both sides of the threshold: 9e-6 becomes the zero vector, while 2e-5 is
    // scaled up to full length. Short input thus gives zero and not a division by almost nothing.
    struct Case {
        Vector3 in, expected;
    };
    // clang-format off
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}}, {{1e-6f, 0, 0}, {0, 0, 0}}, {{9e-6f, 0, 0}, {0, 0, 0}},
        {{2e-5f, 0, 0}, {1, 0, 0}}, {{3, 4, 0}, {0.6f, 0.8f, 0}}, {{0, -1e-3f, 0}, {0, -1, 0}},
        {{-2, 0, 2}, {-0.70710678f, 0, 0.70710678f}}
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "normalizing " << c.in);
        EXPECT_TRUE(near(c.in.normalized(), c.expected, 1e-6f));
        Vector3 inPlace = c.in;
        inPlace.normalize();
        EXPECT_TRUE(near(inPlace, c.expected, 1e-6f));

        // Vector2 drops z, so it can share the expected result only in the rows that lie flat.
        if (c.in.z == 0) {
            Vector2 flat = c.in;
            EXPECT_EQ(flat.normalized(), Vector2(c.expected));
            flat.normalize();
            EXPECT_EQ(flat, Vector2(c.expected));
        }
    }
}

TEST(VectorTest, UnsignedAngleStaysInZeroTo180) {
    // A vector too short to have a direction gives 0 degrees instead of NaN. In the last row the
    // cosine is only about 5.6e-8 below 1, close to the spacing of floats there, so the row checks
    // that a small angle does not collapse to 0.
    struct Case {
        Vector3 a, b;
        float expected;
    };
    // clang-format off
    const Case cases[] = {
        {{1, 0, 0}, {1, 0, 0}, 0}, {{1, 0, 0}, {-1, 0, 0}, 180}, {{1, 0, 0}, {0, 1, 0}, 90},
        {{0, 0, 0}, {0, 1, 0}, 0}, {{1e-6f, 0, 0}, {0, 1, 0}, 0}, {{1, 1, 0}, {1, 0, 0}, 45},
        // Parallel and opposite vectors whose normalized dot product rounds past +-1.
        {{0.1f, 0.2f, 0.3f}, {0.2f, 0.4f, 0.6f}, 0}, {{0.1f, 0.2f, 0.3f}, {-0.3f, -0.6f, -0.9f}, 180},
        {{3, 0, 0}, {3, 1e-3f, 0}, 0.0190986f}
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "angle " << c.a << " " << c.b);
        float a3 = Vector3::angle(c.a, c.b);
        EXPECT_NEAR(a3, c.expected, 1e-3f);
        // Keeps rounding from pushing the result outside the range; NaN fails both comparisons.
        EXPECT_TRUE(a3 >= 0 && a3 <= 180) << a3;
        if (c.a.z == 0 && c.b.z == 0) {
            EXPECT_NEAR(Vector2::angle(c.a, c.b), c.expected, 1e-3f);
        }
    }
}

TEST(VectorTest, SignedAngleIsPositiveForAPositiveRotationAboutTheAxis) {
    EXPECT_NEAR(Vector3::signedAngle(Vector3::forward(), Vector3::right(), Vector3::up()), 90, 1e-4f);
    EXPECT_NEAR(Vector3::signedAngle(Vector3::right(), Vector3::forward(), Vector3::up()), -90, 1e-4f);
    EXPECT_NEAR(Vector2::signedAngle(Vector2::right(), Vector2::up()), 90, 1e-4f);
    EXPECT_NEAR(Vector2::signedAngle(Vector2::up(), Vector2::right()), -90, 1e-4f);

    // In each row the axis is perpendicular to both vectors. Otherwise a turn about it could not
    // carry from onto to, and the check below would not apply.
    struct Case {
        Vector3 from, to, axis;
    };
    // clang-format off
    const Case cases[] = {
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{1, 0, 1}, {-1, 0, 0.2f}, {0, 1, 0}},
        {{0, 1, 0}, {0, -1, -1}, {1, 0, 0}}, {{1, 2, 0}, {-2, 0.5f, 0}, {0, 0, -1}}
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "from " << c.from << " to " << c.to);
        float angle = Vector3::signedAngle(c.from, c.to, c.axis);
        // Feeding the angle into angleAxis ties the two sign conventions together, so one cannot
        // be flipped without the other. The directions are compared at unit length because from
        // and to differ in length in some rows.
        Vector3 turned = Quaternion::angleAxis(angle, c.axis) * c.from;
        EXPECT_TRUE(near(turned.normalized(), c.to.normalized()));
    }
}

TEST(VectorTest, CrossFollowsTheBasisAndProjectionsSplitAVector) {
    EXPECT_EQ(Vector3::cross(Vector3::right(), Vector3::up()), Vector3::forward());
    EXPECT_EQ(Vector3::cross(Vector3::up(), Vector3::forward()), Vector3::right());

    Vector3 v(1, 2, 3);
    // The axis need not have unit length: the dot product 4 over the squared length 4 gives a
    // factor of 1, and so (0, 2, 0). A zero axis in the next line gives zero instead of a division
    // by zero.
    EXPECT_EQ(Vector3::project(v, Vector3(0, 2, 0)), Vector3(0, 2, 0));
    EXPECT_EQ(Vector3::project(v, Vector3::zero()), Vector3::zero());
    EXPECT_EQ(Vector3::projectOnPlane(v, Vector3::up()), Vector3(1, 0, 3));
    EXPECT_EQ(Vector3::reflect(Vector3(1, -1, 0), Vector3::up()), Vector3(1, 1, 0));
    EXPECT_EQ(Vector2::reflect(Vector2(1, -1), Vector2::up()), Vector2(1, 1));
    EXPECT_EQ(Vector2::perpendicular(Vector2::right()), Vector2::up());

    EXPECT_EQ(Vector3::moveTowards(Vector3::zero(), Vector3(10, 0, 0), 3), Vector3(3, 0, 0));
    EXPECT_EQ(Vector3::moveTowards(Vector3::zero(), Vector3(10, 0, 0), 30), Vector3(10, 0, 0));
    // The vector has length 5, so it is scaled by 2/5. With a limit of 6 it comes back unchanged.
    EXPECT_EQ(Vector3::clampMagnitude(Vector3(3, 4, 0), 2), Vector3(1.2f, 1.6f, 0));
    EXPECT_EQ(Vector3::clampMagnitude(Vector3(3, 4, 0), 6), Vector3(3, 4, 0));
    EXPECT_EQ(Vector2::clampMagnitude(Vector2(3, 4), 2), Vector2(1.2f, 1.6f));
}

TEST(VectorTest, LerpClampsTForVectorsAndColours) {
    const Vector3 a(1, 2, 3);
    const Vector3 b(5, -2, 7);
    EXPECT_EQ(Vector3::lerp(a, b, 0.25f), Vector3(2, 1, 4));
    EXPECT_EQ(Vector3::lerp(a, b, 2), b);
    EXPECT_EQ(Vector3::lerp(a, b, -1), a);
    // a + 2 * (b - a) is 2 * b - a. The Vector2 calls below take the same Vector3 values through
    // the implicit conversion that drops z.
    EXPECT_EQ(Vector3::lerpUnclamped(a, b, 2), 2 * b - a);
    EXPECT_EQ(Vector2::lerp(a, b, 2), Vector2(b));
    EXPECT_EQ(Vector2::lerpUnclamped(a, b, -1), Vector2(2 * a - b));

    const Color c(0, 0.5f, 1, 0);
    const Color d(1, 1, 0, 1);
    EXPECT_EQ(Color::lerp(c, d, 0.5f), Color(0.5f, 0.75f, 0.5f, 0.5f));
    EXPECT_EQ(Color::lerp(c, d, 3), d);
    EXPECT_EQ(Color::lerp(c, d, -3), c);
    // Colours may leave the 0 to 1 range: green is 0.5 + 2 * 0.5 = 1.5 and blue is 1 - 2 = -1, and
    // neither is cut off.
    EXPECT_EQ(Color::lerpUnclamped(c, d, 2), Color(2, 1.5f, -1, 2));
}

TEST(VectorTest, EqualityIsApproximateAndConversionsDropOrZeroZ) {
    // Vector equality has a tolerance, which also applies wherever EXPECT_EQ compares vectors in
    // the other tests. A difference of about 0.000001 passes and 0.0001 does not.
    EXPECT_EQ(Vector3(1, 2, 3), Vector3(1, 2, 3.000001f));
    EXPECT_NE(Vector3(1, 2, 3), Vector3(1, 2, 3.0001f));
    EXPECT_EQ(Vector2(1, 2), Vector2(1.000001f, 2));
    EXPECT_NE(Vector2(1, 2), Vector2(1.0001f, 2));

    Vector2 flat = Vector3(1, 2, 3);
    Vector3 lifted = Vector2(1, 2);
    EXPECT_EQ(flat, Vector2(1, 2));
    // Compared as a plain float, because the tolerance of vector equality would accept a small
    // leftover in z.
    EXPECT_EQ(lifted.z, 0.0f);
    EXPECT_EQ(lifted, Vector3(1, 2, 0));
}

TEST(VectorTest, SlerpTurnsDirectionAndBlendsLength) {
    const float h = std::sqrt(0.5f);
    // The direction halfway between x and z is (h, 0, h), and the lengths 2 and 4 blend to 3.
    EXPECT_TRUE(near(Vector3::slerp(Vector3(2, 0, 0), Vector3(0, 0, 4), 0.5f), Vector3(3 * h, 0, 3 * h)));
    EXPECT_TRUE(near(Vector3::slerp(Vector3(2, 0, 0), Vector3(0, 0, 4), 2), Vector3(0, 0, 4)));
    EXPECT_TRUE(near(Vector3::slerpUnclamped(Vector3(1, 0, 0), Vector3(0, 0, 1), 2), Vector3(-1, 0, 0)));

    // Between opposite directions any plane of rotation is possible, so the test fixes just the
    // length and the right angle to the start, not one particular result.
    Vector3 half = Vector3::slerp(Vector3::right(), Vector3::left(), 0.5f);
    EXPECT_NEAR(half.magnitude(), 1, 1e-5f);
    EXPECT_NEAR(Vector3::dot(half, Vector3::right()), 0, 1e-5f);

    // Direction and length have separate limits: 30 of the 90 degrees are turned, and the length
    // grows by 1 from 1 towards 3, which gives 2.
    EXPECT_TRUE(near(Vector3::rotateTowards(Vector3::forward(), Vector3(3, 0, 0), 30, 1),
                     Quaternion::euler(0, 30, 0) * Vector3::forward() * 2));
    EXPECT_TRUE(
        near(Vector3::rotateTowards(Vector3::forward(), Vector3(3, 0, 0), 180, 10), Vector3(3, 0, 0)));
}

TEST(VectorTest, SmoothDampApproachesWithoutPassingTheTarget) {
    const Vector3 target(10, 0, -5);
    Vector3 current;
    Vector3 velocity;
    float distance = Vector3::distance(current, target);
    for (int i = 0; i < 300; ++i) {
        current = Vector3::smoothDamp(current, target, velocity, 0.3f, Mathf::Infinity, 1.0f / 60);
        float next = Vector3::distance(current, target);
        // Measured as the distance to the target, because x grows while z falls and no single
        // component describes the progress. The slack covers rounding.
        ASSERT_LE(next, distance + 1e-5f) << "step " << i;
        distance = next;
    }
    EXPECT_TRUE(near(current, target, 1e-3f));

    current = Vector3::zero();
    velocity = Vector3::zero();
    Vector3 next = Vector3::smoothDamp(current, target, velocity, 0.1f, 3, 0.1f);
    EXPECT_LE(Vector3::distance(current, next), 3 * 0.1f + 1e-5f);

    // At this speed one step of 1/60 s would cover about 1.67 times the way. The result has to
    // stop on the target and drop its velocity.
    velocity = target * 100;
    EXPECT_EQ(Vector3::smoothDamp(Vector3::zero(), target, velocity, 0.1f, Mathf::Infinity, 1.0f / 60),
              target);
    EXPECT_EQ(velocity, Vector3::zero());
}

// ---------------------------------------------------------------------------------------------- Quaternion

TEST(QuaternionTest, EulerRotatesZThenXThenYAboutFixedAxes) {
    // The later rows can be traced by hand. For {90, 90, 0} the x turn takes up to forward, and
    // the y turn then takes forward to right. Starting with y would leave up where it is, and x
    // would then end at forward.
    struct Case {
        Vector3 euler, in, expected;
    };
    // clang-format off
    const Case cases[] = {
        {{0, 90, 0}, Vector3::forward(), Vector3::right()}, {{90, 0, 0}, Vector3::forward(), Vector3::down()},
        {{0, 0, 90}, Vector3::right(), Vector3::up()}, {{-90, 0, 0}, Vector3::forward(), Vector3::up()},
        {{0, 180, 0}, Vector3::forward(), Vector3::back()},
        // These only come out right with z applied first and y last.
        {{0, 90, 90}, Vector3::right(), Vector3::up()}, {{90, 90, 0}, Vector3::up(), Vector3::right()},
        {{90, 0, 90}, Vector3::right(), Vector3::forward()}
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "euler" << c.euler << " * " << c.in);
        EXPECT_TRUE(near(Quaternion::euler(c.euler) * c.in, c.expected));
        EXPECT_TRUE(near(Quaternion::euler(c.euler.x, c.euler.y, c.euler.z) * c.in, c.expected));
    }
}

TEST(QuaternionTest, EulerAnglesReadBackInZeroTo360) {
    // Negative angles come back as 360 plus the angle, and 735 loses two turns to give 15. With x
    // at 90 or -90, y and z turn about the same line and cannot be told apart, so z reads 0 and y
    // takes the whole turn.
    struct Case {
        Vector3 in, expected;
    };
    // clang-format off
    const Case cases[] = {
        {{-10, 0, 0}, {350, 0, 0}}, {{0, -10, 0}, {0, 350, 0}}, {{0, 0, -10}, {0, 0, 350}},
        {{30, 45, 60}, {30, 45, 60}}, {{0, 360, 0}, {0, 0, 0}}, {{0, 735, 0}, {0, 15, 0}},
        {{-80, 190, 300}, {280, 190, 300}},
        // Gimbal lock: everything goes into y.
        {{90, 30, 0}, {90, 30, 0}}, {{-90, 0, 20}, {270, 20, 0}}
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "euler" << c.in);
        Vector3 e = Quaternion::euler(c.in).eulerAngles();
        for (int i = 0; i < 3; ++i) {
            // Compare modulo 360; EulerAnglesRebuildTheSameRotation checks the range.
            float diff = std::abs(e[i] - c.expected[i]);
            // Angles next to 0 and next to 360 are close together. An expected 0 read back as
            // 359.999 has a difference of 359.999, and min turns it into 0.001.
            EXPECT_LT(std::min(diff, 360 - diff), 1e-2f) << "component " << i << " of " << e;
        }
    }
}

TEST(QuaternionTest, EulerAnglesRebuildTheSameRotation) {
    std::vector<Quaternion> rotations = {
        Quaternion::euler(90, 30, 0),       Quaternion::euler(-90, 0, 20),
        Quaternion::euler(90, 45, 45),      Quaternion::euler(89.99f, 10, 10),
        Quaternion::euler(270.01f, 5, 80),  Quaternion::euler(0, -1e-5f, 0),
        Quaternion::euler(-1e-5f, 0, 0),    Quaternion::euler(0, 0, -1e-6f),
        Quaternion::euler(180, 0, 0),       Quaternion(0, 0, 0, -1),
        Quaternion(0.5f, 0.5f, 0.5f, 0.5f),
    };
    // Random rotations fill in between the hand-picked ones, which sit at or near the poles, at
    // half turns and at tiny negative angles.
    Random::initState(3);
    for (int i = 0; i < 500; ++i) {
        rotations.push_back(Random::rotation());
    }
    for (const Quaternion& q : rotations) {
        Vector3 e = q.eulerAngles();
        SCOPED_TRACE(::testing::Message() << "angles " << e);
        for (int i = 0; i < 3; ++i) {
            // 360 itself is excluded. Adding 360 to an angle of -1e-5 rounds to exactly 360 in
            // float, so the tiny negative rows above need care after the wrap.
            ASSERT_TRUE(e[i] >= 0.0f && e[i] < 360.0f) << "component " << i;
        }
        // The rotations are compared, not the angles, since different triples can describe one
        // rotation: (180, 0, 0) and (0, 180, 180) are the same.
        EXPECT_TRUE(sameRotation(Quaternion::euler(e), q));
    }
}

TEST(QuaternionTest, LookRotationAimsForwardAndKeepsUpClose) {
    // The length of forward does not matter, and a zero forward gives the identity. When forward
    // is parallel to up, or up is zero, the two no longer define a sideways direction, and the
    // rows fix which rotation is chosen then.
    struct Case {
        Vector3 forward, up;
        Quaternion expected;
    };
    // clang-format off
    const Case cases[] = {
        {{0, 0, 1}, {0, 1, 0}, Quaternion::identity()}, {{0, 0, 5}, {0, 1, 0}, Quaternion::identity()},
        {{1, 0, 0}, {0, 1, 0}, Quaternion::euler(0, 90, 0)},
        {{0, 0, -1}, {0, 1, 0}, Quaternion::euler(0, 180, 0)},
        {{0, 0, 1}, {1, 0, 0}, Quaternion::euler(0, 0, -90)}, {{0, 0, 0}, {0, 1, 0}, Quaternion::identity()},
        // Parallel to up: the shortest turn from +z.
        {{0, 1, 0}, {0, 1, 0}, Quaternion::euler(-90, 0, 0)},
        {{0, -3, 0}, {0, 1, 0}, Quaternion::euler(90, 0, 0)},
        {{1, 0, 0}, {0, 0, 0}, Quaternion::euler(0, 90, 0)}
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "lookRotation(" << c.forward << ", " << c.up << ")");
        EXPECT_TRUE(sameRotation(Quaternion::lookRotation(c.forward, c.up), c.expected));
    }
    EXPECT_TRUE(sameRotation(Quaternion::lookRotation(Vector3::right()), Quaternion::euler(0, 90, 0)));

    // These directions have no simple Euler angles to compare with, so the checks below describe
    // the result by its properties.
    struct General {
        Vector3 forward, up;
    };
    // clang-format off
    const General general[] = {
        {{1, 1, 0}, {0, 1, 0}}, {{-2, 0.5f, 3}, {0, 1, 0}}, {{0.3f, -4, 1}, {0, 1, 0}},
        {{1, 2, 3}, {1, 0, 1}}
    };
    // clang-format on
    for (const General& c : general) {
        SCOPED_TRACE(::testing::Message() << "lookRotation(" << c.forward << ", " << c.up << ")");
        Quaternion q = Quaternion::lookRotation(c.forward, c.up);
        Vector3 newUp = q * Vector3::up();
        EXPECT_TRUE(near(q * Vector3::forward(), c.forward.normalized()));
        EXPECT_NEAR(Vector3::dot(newUp, c.forward), 0, 1e-5f);
        // A result rolled by half a turn would still pass the other three checks, so this one
        // makes sure that up is not upside down.
        EXPECT_GT(Vector3::dot(newUp, c.up), 0);
        // As close to up as possible: no sideways lean out of the plane of forward and up.
        EXPECT_NEAR(Vector3::dot(newUp, Vector3::cross(c.up, c.forward)), 0, 1e-5f);
    }
}

TEST(QuaternionTest, FromToRotationTurnsOneDirectionOntoAnother) {
    // Opposite directions leave the axis open, since every perpendicular one works. The row with
    // 1e-7 is almost opposite, where the cross product is nearly zero and a poor source for the
    // axis.
    struct Case {
        Vector3 from, to;
    };
    // clang-format off
    const Case cases[] = {
        {{0, 0, 1}, {1, 0, 0}}, {{0, 0, 1}, {0, 0, -1}}, {{0, 2, 0}, {1, 1, 0}}, {{1, 0, 0}, {-1, 1e-7f, 0}},
        {{1, 2, 3}, {1, 2, 3}}, {{-1, 0.5f, 2}, {3, -1, 0.25f}}
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "fromTo " << c.from << " " << c.to);
        Quaternion q = Quaternion::fromToRotation(c.from, c.to);
        EXPECT_NEAR(Quaternion::dot(q, q), 1, 1e-5f);
        EXPECT_TRUE(near(q * c.from.normalized(), c.to.normalized()));
        // Many rotations take from onto to. The shortest one turns by exactly the angle between
        // them, which excludes any extra roll about the target.
        EXPECT_NEAR(Quaternion::angle(Quaternion::identity(), q), Vector3::angle(c.from, c.to), 1e-2f);
    }
    EXPECT_TRUE(
        sameRotation(Quaternion::fromToRotation(Vector3::zero(), Vector3::up()), Quaternion::identity()));
}

TEST(QuaternionTest, InterpolationClampsAndTakesTheShorterArc) {
    using Interpolate = Quaternion (*)(const Quaternion&, const Quaternion&, float);
    const Quaternion quarter = Quaternion::euler(0, 90, 0);
    // The same rotation as quarter but with all signs flipped. Blending towards it without first
    // flipping it back would go the long way round.
    const Quaternion negatedQuarter(-quarter.x, -quarter.y, -quarter.z, -quarter.w);
    // The shorter arc decides the expected values: 200 degrees about y is the same as -160, so
    // half way is -80 and not 100. Likewise the short way from 10 to 350 passes through 0.
    struct Case {
        const char* name;
        Quaternion a, b;
        float t;
        Quaternion expected;
    };
    // clang-format off
    const Case cases[] = {
        {"half way", Quaternion::identity(), quarter, 0.5f, Quaternion::euler(0, 45, 0)},
        {"t above 1", Quaternion::identity(), quarter, 2, quarter},
        {"t below 0", Quaternion::identity(), quarter, -1, Quaternion::identity()},
        {"negated end", Quaternion::identity(), negatedQuarter, 0.5f, Quaternion::euler(0, 45, 0)},
        {"across 0", Quaternion::euler(0, 10, 0), Quaternion::euler(0, 350, 0), 0.5f, Quaternion::identity()},
        {"opposite-ish", Quaternion::identity(), Quaternion::euler(0, 200, 0), 0.5f,
         Quaternion::euler(0, -80, 0)}
    };
    // clang-format on
    for (auto [fname, fn] : {std::pair<const char*, Interpolate>{"slerp", &Quaternion::slerp},
                             std::pair<const char*, Interpolate>{"lerp", &Quaternion::lerp}}) {
        // One table serves both functions because t is 0.5 or clamps to an end. There the
        // normalized straight blend and the arc meet by symmetry, while at other values such as
        // 0.25 they would differ.
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << fname << ": " << c.name);
            Quaternion q = fn(c.a, c.b, c.t);
            // A straight blend of two unit quaternions is shorter than 1, so this checks that lerp
            // normalizes its result.
            EXPECT_NEAR(Quaternion::dot(q, q), 1, 1e-5f);
            EXPECT_TRUE(sameRotation(q, c.expected));
        }
    }

    EXPECT_TRUE(sameRotation(Quaternion::slerpUnclamped(Quaternion::identity(), quarter, 2),
                             Quaternion::euler(0, 180, 0)));
    EXPECT_TRUE(sameRotation(Quaternion::slerpUnclamped(Quaternion::identity(), quarter, -1),
                             Quaternion::euler(0, -90, 0)));
    // Close rotations take the linear path inside slerp; extrapolation must still scale the angle.
    EXPECT_TRUE(
        sameRotation(Quaternion::slerpUnclamped(Quaternion::identity(), Quaternion::euler(0, 1, 0), 3),
                     Quaternion::euler(0, 3, 0), 1e-3f));
    // A straight blend does not scale the angle evenly, so the test asks just that t = 2 goes past
    // the end instead of being clamped to it.
    EXPECT_FALSE(sameRotation(Quaternion::lerpUnclamped(Quaternion::identity(), quarter, 2), quarter));
}

TEST(QuaternionTest, AngleEqualityAndInverse) {
    const Quaternion q = Quaternion::euler(20, -35, 70);
    const Quaternion negated(-q.x, -q.y, -q.z, -q.w);
    EXPECT_NEAR(Quaternion::angle(Quaternion::identity(), Quaternion::euler(0, 90, 0)), 90, 1e-3f);
    // 270 degrees one way is 90 the other way, and the smaller angle is reported.
    EXPECT_NEAR(Quaternion::angle(Quaternion::identity(), Quaternion::euler(0, 270, 0)), 90, 1e-3f);
    // The dot product here is about 1 - 4e-9, which rounds to 1 in float. An angle taken from its
    // acos would come out as 0 and miss the limit.
    EXPECT_NEAR(Quaternion::angle(Quaternion::identity(), Quaternion::euler(0, 0.01f, 0)), 0.01f, 1e-3f);
    EXPECT_NEAR(Quaternion::angle(q, negated), 0, 1e-3f);
    // Equality treats a quaternion and its negation as equal, as they turn vectors in the same
    // way.
    EXPECT_EQ(q, negated);
    EXPECT_NE(q, Quaternion::euler(20, -35, 71));

    EXPECT_EQ(q * Quaternion::inverse(q), Quaternion::identity());
    EXPECT_TRUE(near(Quaternion::inverse(q) * (q * Vector3(1, 2, 3)), Vector3(1, 2, 3)));

    // a * b applies b first.
    const Quaternion yaw = Quaternion::euler(0, 90, 0);
    const Quaternion pitch = Quaternion::euler(90, 0, 0);
    // The pitch goes first and takes forward to down, which the yaw about y leaves alone. In the
    // reversed product the yaw takes forward to right, and the pitch about x leaves that alone.
    EXPECT_TRUE(near((yaw * pitch) * Vector3::forward(), Vector3::down()));
    EXPECT_TRUE(near((pitch * yaw) * Vector3::forward(), Vector3::right()));

    EXPECT_TRUE(sameRotation(Quaternion::rotateTowards(Quaternion::identity(), yaw, 30),
                             Quaternion::euler(0, 30, 0)));
    EXPECT_TRUE(sameRotation(Quaternion::rotateTowards(Quaternion::identity(), yaw, 120), yaw));
}

TEST(QuaternionTest, AngleAxisRoundTrips) {
    // The angle read back lies between 0 and 180, so 270 about +y becomes 90 about -y, and -30
    // about +x becomes 30 about -x. A rotation by nothing has no axis of its own and reports +x,
    // and a zero axis gives such a rotation whatever the angle.
    struct Case {
        float degrees;
        Vector3 axis;
        float expectedDegrees;
        Vector3 expectedAxis;
    };
    // clang-format off
    const Case cases[] = {
        {45, {0, 2, 0}, 45, {0, 1, 0}}, {270, {0, 1, 0}, 90, {0, -1, 0}}, {-30, {1, 0, 0}, 30, {-1, 0, 0}},
        {180, {0, 0, 1}, 180, {0, 0, 1}}, {0, {0, 1, 0}, 0, {1, 0, 0}}, {30, {0, 0, 0}, 0, {1, 0, 0}}
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "angleAxis(" << c.degrees << ", " << c.axis << ")");
        // Starts at a value that no row expects, and the axis starts at zero, so outputs that were
        // left unwritten would fail.
        float degrees = -1;
        Vector3 axis;
        Quaternion::angleAxis(c.degrees, c.axis).toAngleAxis(degrees, axis);
        EXPECT_NEAR(degrees, c.expectedDegrees, 1e-3f);
        EXPECT_TRUE(near(axis, c.expectedAxis));
    }
}

// ---------------------------------------------------------------------------------------------- Color

TEST(ColorTest, ComponentWiseOperatorsAndDerivedValues) {
    EXPECT_EQ(Color(0.5f, 0.2f, 1, 1) * Color(0.5f, 0.5f, 0.5f, 0.5f), Color(0.25f, 0.1f, 0.5f, 0.5f));
    EXPECT_EQ(2 * Color(0.1f, 0.2f, 0.3f, 0.4f), Color(0.2f, 0.4f, 0.6f, 0.8f));
    // Alpha takes part in the arithmetic like the other components, so 1 - 1 leaves 0.
    EXPECT_EQ(Color::white() - Color::red(), Color(0, 1, 1, 0));
    EXPECT_FLOAT_EQ(Color::white().grayscale(), 1);
    EXPECT_FLOAT_EQ(Color::red().grayscale(), 0.299f);
    // Alpha is left out of the maximum, although 5 is the largest number here.
    EXPECT_FLOAT_EQ(Color(0.2f, 0.7f, 0.4f, 5).maxColorComponent(), 0.7f);
    EXPECT_EQ(Color::clear().a, 0);
    EXPECT_EQ(Color::gray(), Color::grey());
    // This is the sRGB curve at 0.5. A plain power of 2.2 would give about 0.2176 and miss the
    // limit.
    EXPECT_NEAR(Color::gray().linear().r, 0.21404f, 1e-4f);
    EXPECT_EQ(Color(0.3f, 0.6f, 0.9f, 0.5f).linear().gamma(), Color(0.3f, 0.6f, 0.9f, 0.5f));
}

// ---------------------------------------------------------------------------------------------- Matrix4x4

TEST(Matrix4x4Test, TrsScalesThenRotatesThenTranslates) {
    // The scale differs per axis and the rotation is tilted, so applying the two in the wrong
    // order would give a different point.
    const Vector3 position(1, 2, 3);
    const Quaternion rotation = Quaternion::euler(30, -60, 15);
    const Vector3 scale(2, 0.5f, 3);
    const Matrix4x4 m = Matrix4x4::trs(position, rotation, scale);
    const Vector3 v(-1, 4, 0.5f);

    EXPECT_TRUE(near(m.multiplyPoint3x4(v), position + rotation * Vector3::scale(scale, v)));
    // The bottom row of such a matrix is 0, 0, 0, 1, so w stays 1 and the full point transform
    // agrees with the 3x4 one.
    EXPECT_TRUE(near(m.multiplyPoint(v), position + rotation * Vector3::scale(scale, v)));
    // A direction has no position, so the translation must not show up in the result.
    EXPECT_TRUE(near(m.multiplyVector(v), rotation * Vector3::scale(scale, v)));

    // Column-major storage: translation in elements 12..14, ready for upload.
    EXPECT_EQ(m(0, 3), 1);
    // Element (row, col) is stored at col * 4 + row, so (0, 3) is element 12.
    EXPECT_EQ(m.data()[12], 1);
    EXPECT_EQ(m.data()[13], 2);
    EXPECT_EQ(m.data()[14], 3);
    EXPECT_EQ(m.data()[15], 1);
    EXPECT_EQ(m.transpose()(3, 0), 1);

    // The rightmost factor acts first, which is why scale stands last in the product.
    EXPECT_TRUE(matrixNear(
        Matrix4x4::translate(position) * Matrix4x4::rotate(rotation) * Matrix4x4::scale(scale), m));
    EXPECT_TRUE(matrixNear(Matrix4x4(), Matrix4x4::identity(), 0));
}

TEST(Matrix4x4Test, InverseUndoesTheTransformAndSingularGivesZero) {
    const Matrix4x4 m =
        Matrix4x4::trs(Vector3(-4, 0.5f, 9), Quaternion::euler(10, 200, -35), Vector3(2, 3, 0.25f));
    const Matrix4x4 inv = m.inverse();
    EXPECT_TRUE(matrixNear(m * inv, Matrix4x4::identity()));
    EXPECT_TRUE(matrixNear(inv * m, Matrix4x4::identity()));
    const Vector3 v(1, -2, 3);
    EXPECT_TRUE(near(inv.multiplyPoint3x4(m.multiplyPoint3x4(v)), v));
    // A rotation has determinant 1 and a translation adds nothing, so what remains is the product
    // of the scales, 1.5.
    EXPECT_NEAR(m.determinant(), 2 * 3 * 0.25f, 1e-4f);

    // A scale of 0 in y flattens space, and the lost height cannot be recovered. The inverse is
    // defined as the zero matrix, so callers get finite numbers and not infinities.
    const Matrix4x4 flat = Matrix4x4::scale(Vector3(1, 0, 1));
    EXPECT_TRUE(matrixNear(flat.inverse(), Matrix4x4::zero(), 0));
}

// ---------------------------------------------------------------------------------------------- glm interop

TEST(GlmInteropTest, RotationsAgreeWithGlmAndRoundTrip) {
    const Quaternion q = Quaternion::euler(25, 140, -70);
    const Vector3 v(0.3f, -2, 5);
    EXPECT_TRUE(near(engine::fromGlm(engine::toGlm(q) * engine::toGlm(v)), q * v));

    const Quaternion back = engine::fromGlm(engine::toGlm(q));
    // Compared one by one as plain floats, because Quaternion equality has a tolerance and accepts
    // a negated quaternion. glm's constructor takes w first by default, so a mixed-up order is an
    // easy mistake to make.
    EXPECT_EQ(back.x, q.x);
    EXPECT_EQ(back.y, q.y);
    EXPECT_EQ(back.z, q.z);
    EXPECT_EQ(back.w, q.w);

    const Matrix4x4 m = Matrix4x4::trs(Vector3(1, 2, 3), q, Vector3(1, 2, 3));
    // A tolerance of 0 is possible because the conversion copies elements without arithmetic.
    EXPECT_TRUE(matrixNear(engine::fromGlm(engine::toGlm(m)), m, 0));
    // The fourth component of 1 makes glm apply the translation, as it does for a point.
    EXPECT_TRUE(near(engine::fromGlm(glm::vec3(engine::toGlm(m) * glm::vec4(engine::toGlm(v), 1))),
                     m.multiplyPoint3x4(v)));
}

TEST(GlmInteropTest, ViewAndProjectionAreLeftHanded) {
    const Vector3 eye(1, 2, 3);
    const Vector3 target(4, 2, -1);
    const Matrix4x4 view = engine::fromGlm(engine::lookAtLH(eye, target));
    // A view matrix is the inverse of the camera's own placement in the world, with scale 1 so
    // that distances survive.
    const Matrix4x4 camera = Matrix4x4::trs(eye, Quaternion::lookRotation(target - eye), Vector3::one());
    EXPECT_TRUE(matrixNear(view, camera.inverse()));
    // The target lies (3, 0, -4) from the eye, a distance of 5. In a left-handed view it appears
    // straight ahead at z = +5, where a right-handed one would give -5.
    EXPECT_TRUE(near(view.multiplyPoint3x4(target), Vector3(0, 0, 5)));

    // The angle is the full vertical field in degrees, so the top edge is 30 degrees above the
    // centre. Depth runs from -1 at the near plane to 1 at the far plane, as in OpenGL's clip
    // space.
    const Matrix4x4 projection = engine::fromGlm(engine::perspectiveLH(60, 16.0f / 9.0f, 0.5f, 100));
    // This needs the divide by w, because the matrix alone yields a point scaled by its depth.
    EXPECT_TRUE(near(projection.multiplyPoint(Vector3(0, 0, 0.5f)), Vector3(0, 0, -1)));
    EXPECT_TRUE(near(projection.multiplyPoint(Vector3(0, 0, 100)), Vector3(0, 0, 1)));
    // A point on the top edge of the 60 degree frustum lands on the top of clip space.
    EXPECT_TRUE(near(projection.multiplyPoint(Vector3(0, std::tan(30 * Mathf::Deg2Rad) * 10, 10)),
                     Vector3(0, 1, projection.multiplyPoint(Vector3(0, 0, 10)).z)));
}

} // namespace
