// The field writer and the field reader. Expected texts are those of the
// platform's formatted input and output (checked against a Fortran
// compiler's F, I and A edit descriptors) and the examples of the console
// rules.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/fields.hpp"

using namespace vuno;

namespace {

struct FCase {
  double value;
  int w, d;
  const char* text;
};

TEST(FieldWriter, FixedPointFields) {
  // rows of cases, laid out by hand:
  // clang-format off
  const FCase cases[] = {
      {0.5, 5, 2, " 0.50"},    {0.5, 4, 2, "0.50"},     {0.5, 3, 2, ".50"},       // lone zero dropped only when needed
      {-0.5, 5, 2, "-0.50"},   {-0.5, 4, 2, "-.50"},    {-0.5, 3, 2, "***"},
      {0.125, 5, 2, " 0.12"},  {0.375, 5, 2, " 0.38"},                            // ties to even on the exact value
      {2.5, 2, 0, "2."},       {1.5, 4, 0, "  2."},     {0.5, 4, 0, "  0."},      // F w.0 keeps the point
      {5.0, 2, 0, "5."},       {0.4, 2, 0, "0."},       {0.4, 1, 0, "*"},
      {-0.4, 3, 0, "-0."},     {-2.5, 3, 0, "-2."},     {-2.5, 4, 2, "****"},
      {-0.001, 5, 2, "-0.00"}, {-0.0, 5, 2, "-0.00"},   {0.0, 5, 2, " 0.00"},     // negative values keep their sign
      {123456.7, 7, 2, "*******"}, {123456.7, 9, 2, "123456.70"},
      {1e300, 5, 2, "*****"},  {3.950296633985, 12, 9, " 3.950296634"},
      {0.0979098877995, 15, 13, "0.0979098877995"}, {999.99, 7, 2, " 999.99"},
  };
  // clang-format on
  for (const FCase& c : cases) {
    EXPECT_EQ(format_f(c.value, c.w, c.d), c.text) << c.value << " F" << c.w << "." << c.d;
  }
}

// Every binary64 value prints exactly as printf's %.*f gives it (round half to
// even on the exact binary value, the sign of a negative zero kept), whatever
// path the writer takes.
TEST(FieldWriter, FixedPointTextIsPrintfs) {
  const auto printf_text = [](double v, int d) {
    char buf[400];
    const int n = std::snprintf(buf, sizeof buf, "%.*f", d, v);
    std::string s(buf, static_cast<size_t>(n));
    if (d == 0) s.push_back('.');
    return std::string(60 - s.size(), ' ') + s;
  };
  std::mt19937_64 gen(20260214);
  std::vector<double> values = {0.0,
                                -0.0,
                                0.5,
                                1.5,
                                2.5,
                                -2.5,
                                0.125,
                                0.375,
                                -0.625,
                                0.005,
                                0.015,
                                1.0005,
                                99999999999999.98,
                                -99999999999999.98,
                                1e14,
                                123456789.12345,
                                0.00005,
                                -0.00005,
                                4503599627370495.5,
                                1e-300,
                                -1e-310,
                                9.995,
                                17.09,
                                999.99,
                                0.7902 * 1.013};
  std::uniform_int_distribution<int> exponent(-30, 60);
  std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
  for (int k = 0; k < 200000; ++k) values.push_back(std::ldexp(mantissa(gen), exponent(gen)));
  // Exact ties at every number of decimals: m / 2^j with few bits.
  std::uniform_int_distribution<long long> small(-2000000, 2000000);
  for (int k = 0; k < 50000; ++k) values.push_back(std::ldexp(static_cast<double>(small(gen)), -(k % 12)));
  // Decimal steps, which lie just off the ties in binary.
  for (int k = -20000; k <= 20000; ++k) values.push_back(k / 1000.0 + 0.0005);
  for (double v : values) {
    for (int d = 0; d <= 6; ++d) ASSERT_EQ(format_f(v, 60, d), printf_text(v, d)) << v << " d=" << d;
  }
}

TEST(FieldWriter, NarrowFieldsDropTheLoneZeroOrShowAsterisks) {
  // The fitting rule on printf's text: the zero before the point goes only
  // when the number does not fit otherwise; what still does not fit is w
  // asterisks.
  const auto fitted = [](double v, int w, int d) {
    char buf[400];
    std::string s(buf, static_cast<size_t>(std::snprintf(buf, sizeof buf, "%.*f", d, v)));
    if (d == 0) s.push_back('.');
    if (static_cast<int>(s.size()) > w && d > 0) {
      if (s.rfind("0.", 0) == 0)
        s.erase(0, 1);
      else if (s.rfind("-0.", 0) == 0)
        s.erase(1, 1);
    }
    if (static_cast<int>(s.size()) > w) return std::string(static_cast<size_t>(w), '*');
    return std::string(static_cast<size_t>(w) - s.size(), ' ') + s;
  };
  std::mt19937_64 gen(7);
  std::uniform_real_distribution<double> value(-120.0, 120.0);
  std::vector<double> values = {0.0, -0.0, 0.004, -0.004, 0.5, -0.5, 9.99, -9.99, 99.5, 0.05};
  for (int k = 0; k < 20000; ++k) values.push_back(value(gen) / (1 << (k % 8)));
  for (double v : values) {
    for (int d = 0; d <= 4; ++d) {
      for (int w = 1; w <= 8; ++w) {
        ASSERT_EQ(format_f(v, w, d), fitted(v, w, d)) << v << " F" << w << "." << d;
        ASSERT_EQ(format_f(static_cast<quad>(v), w, d), fitted(v, w, d)) << v << " F" << w << "." << d;
      }
    }
  }
}

TEST(FieldWriter, Binary128FixedPointTextIsTheLibrarysText) {
  const auto library_text = [](quad v, int d) {
    std::string s = q_fixed(v, d);
    if (d == 0) s.push_back('.');
    return std::string(60 - s.size(), ' ') + s;
  };
  std::mt19937_64 gen(20261216);
  std::vector<quad> values = {0.0Q,   -0.0Q,    0.5Q,          2.5Q,   -2.5Q,
                              0.125Q, 0.00005Q, -0.00005Q,     39.99Q, 99999999999999.5Q,
                              1e14Q,  -1e-40Q,  1.0Q + 1e-30Q, 0.005Q, 1.00005Q};
  std::uniform_int_distribution<int> exponent(-30, 46);
  std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
  for (int k = 0; k < 100000; ++k) {
    // Full binary128 significands: two binary64 parts.
    const quad hi = static_cast<quad>(std::ldexp(mantissa(gen), exponent(gen)));
    values.push_back(hi + hi * static_cast<quad>(mantissa(gen)) * 0x1p-60Q);
  }
  // Exact ties and their binary128 neighbours.
  std::uniform_int_distribution<long long> small(-2000000, 2000000);
  for (int k = 0; k < 30000; ++k) {
    const quad tie = static_cast<quad>(small(gen)) / static_cast<quad>(1LL << (k % 12));
    values.push_back(tie);
    values.push_back(tie + tie * 0x1p-112Q);
    values.push_back(tie - tie * 0x1p-112Q);
  }
  for (quad v : values) {
    for (int d = 0; d <= 5; ++d)
      ASSERT_EQ(format_f(v, 60, d), library_text(v, d)) << static_cast<double>(v) << " d=" << d;
  }
}

TEST(FieldWriter, NonFiniteValuesPrintAsAsterisks) {
  EXPECT_EQ(format_f(std::numeric_limits<double>::quiet_NaN(), 6, 2), "******");
  EXPECT_EQ(format_f(std::numeric_limits<double>::infinity(), 4, 1), "****");
  EXPECT_EQ(format_f(-std::numeric_limits<double>::infinity(), 4, 1), "****");
  EXPECT_EQ(format_f(static_cast<quad>(std::numeric_limits<double>::quiet_NaN()), 3, 0), "***");
}

TEST(FieldWriter, Binary128ValuesRoundFromTheirOwnDigits) {
  // 1.0 + 2^-60 rounds to 1.0 in binary64 but not in binary128.
  const quad v = 1.0Q + 1.0Q / 1152921504606846976.0Q;
  EXPECT_EQ(format_f(v, 21, 19), "1.0000000000000000009");
  EXPECT_EQ(format_f(0.5Q, 3, 2), ".50");
  EXPECT_EQ(format_f(-0.25Q, 5, 1), " -0.2");
  EXPECT_EQ(format_f(40.0Q, 4, 1), "40.0");
  EXPECT_EQ(format_f(39.99Q, 4, 1), "40.0");
}

TEST(FieldWriter, IntegerAndTextFields) {
  EXPECT_EQ(format_i(-5, 3), " -5");
  EXPECT_EQ(format_i(7, 4, 3), " 007");
  EXPECT_EQ(format_i(-7, 4, 3), "-007");
  EXPECT_EQ(format_i(-10, 2), "**");
  EXPECT_EQ(format_i(0, 3, 0), "   ");
  EXPECT_EQ(format_i(2026, 4, 4), "2026");
  EXPECT_EQ(format_i(5, 2, 2), "05");
  EXPECT_EQ(format_i(std::numeric_limits<std::int64_t>::min(), 20), "-9223372036854775808");
  EXPECT_EQ(format_i(std::numeric_limits<std::int64_t>::min(), 19), std::string(19, '*'));
  EXPECT_EQ(format_i(0, 3), "  0");
  EXPECT_EQ(format_i(5, 30, 22), std::string(8, ' ') + std::string(21, '0') + "5");
  EXPECT_EQ(format_i(5, 30, 23), std::string(30, '*'));              // more digits than any integer has
  EXPECT_EQ(format_i(-12, 60, 5), std::string(54, ' ') + "-00012");  // wider than a number's own room
  EXPECT_EQ(format_a("abcdef", 3), "abc");
  EXPECT_EQ(format_a("ab", 6), "    ab");
}

TEST(FieldWriter, LayoutJoinsItemsAndLineEnds) {
  Layout l;
  // 0.2095 lies just below 0.2095 in binary64, so it rounds down.
  l.t(" ").t("fO2: ").f(0.2095, 6, 3).x(2).i(16, 3).nl().a("X", 2);
  EXPECT_EQ(l.text(), " fO2:  0.209   16\n X");
}

TEST(FieldWriter, LayoutKeepsLinesLongerThanItsRoomWhole) {
  // A line is built in place up to 128 characters and moves to the heap
  // beyond; every item must land whole on either side of that edge, also in
  // copies of the layout.
  const std::string head(120, 'h');
  for (int fill = 0; fill <= 12; ++fill) {
    Layout l;
    l.t(head).x(fill).i(-42, 6).f(3.14159, 8, 3).a("abcdef", 4).nl().t("end");
    const std::string expected =
        head + std::string(static_cast<size_t>(fill), ' ') + "   -42" + "   3.142" + "abcd" + "\n" + "end";
    EXPECT_EQ(l.text(), expected) << "fill " << fill;
    const Layout copy = l;
    EXPECT_EQ(copy.text(), expected);
    Layout assigned(" short");
    assigned = l;
    EXPECT_EQ(assigned.view(), expected);
    assigned = Layout(" short");
    EXPECT_EQ(assigned.view(), " short");
  }
  // One text far longer than the room.
  const std::string wide(1000, 'w');
  EXPECT_EQ(Layout(" ").t(wide).i(7, 3).text(), " " + wide + "  7");
}

struct RCase {
  const char* typed;
  int w, d;
  bool ok;
  double value;
};

TEST(FieldReader, NumberFields) {
  // a table of cases, laid out by hand:
  // clang-format off
  const RCase cases[] = {
      {"30", 5, 1, true, 3.0},        {"30.", 5, 1, true, 30.0},      {"5", 4, 2, true, 0.05},
      {"25", 3, 0, true, 25.0},       {"0.35", 6, 3, true, 0.35},     {"", 5, 1, true, 0.0},
      {"     ", 5, 1, true, 0.0},     {"  1 2 3", 5, 1, true, 1.2},   {"123456", 5, 1, true, 1234.5},
      {"1234567", 5, 1, true, 1234.5}, {"8,5", 9, 5, true, 0.00008},  {"8.5", 9, 5, true, 8.5},
      {"1.5E2", 5, 1, true, 150.0},   {"1.5D2", 5, 1, true, 150.0},   {"1.5e2", 5, 1, true, 150.0},
      {"1.5d2", 5, 1, true, 150.0},   {"1.5+2", 5, 1, true, 150.0},   {"15-1", 5, 1, true, 0.15},
      {"12e1", 5, 1, true, 12.0},     {" 1d-1", 5, 1, true, 0.01},    {"-3", 5, 1, true, -0.3},
      {"-", 5, 1, true, 0.0},         {".", 5, 1, true, 0.0},         {"+.", 5, 1, true, 0.0},
      {"-.", 5, 1, true, 0.0},        {"  -  4", 5, 1, true, 0.0},    {"1 .5 e 1", 5, 1, true, 1.5},
      {"98.", 3, 0, true, 98.0},      {"98.5", 3, 0, true, 98.0},     {"1025.2", 10, 5, true, 1025.2},
      {"0.0001", 9, 5, true, 0.0001}, {"2", 7, 4, true, 0.0002},      {"2.", 7, 4, true, 2.0},
      {"40", 6, 3, true, 0.04},       {"1e-99999", 8, 0, true, 0.0},
      // read errors
      {"abc", 5, 1, false, 0},        {"1.2.3", 5, 1, false, 0},      {"1-2-", 5, 1, false, 0},
      {"1.5E", 5, 1, false, 0},       {"1.5e+", 5, 1, false, 0},      {"E5", 5, 1, false, 0},
      {".E1", 5, 1, false, 0},        {"-E5", 5, 1, false, 0},        {"1.5q2", 5, 1, false, 0},
      {"\t12", 5, 1, false, 0},       {"1e99999", 7, 0, false, 0},      {"1+", 5, 1, false, 0},
  };
  // clang-format on
  for (const RCase& c : cases) {
    double target = -99.0;
    FieldReader r(c.typed);
    EXPECT_EQ(r.f(c.w, c.d, target), c.ok) << '"' << c.typed << "\" F" << c.w << "." << c.d;
    if (c.ok) {
      EXPECT_EQ(target, c.value) << '"' << c.typed << "\" F" << c.w << "." << c.d;
    } else {
      EXPECT_EQ(target, -99.0) << "a failed read keeps the old value: \"" << c.typed << '"';
    }
  }
}

TEST(FieldReader, ImpliedDecimalsMoveThePointInsteadOfMultiplying) {
  // 30 * 0.1 is 3.0000000000000004 in binary64; the field must give 3.0.
  double v = 0;
  ASSERT_TRUE(FieldReader("30").f(5, 1, v));
  EXPECT_EQ(v, 3.0);
  ASSERT_TRUE(FieldReader("7").f(5, 1, v));
  EXPECT_EQ(v, 0.7);
  ASSERT_TRUE(FieldReader("123").f(6, 3, v));
  EXPECT_EQ(v, 0.123);
}

TEST(FieldReader, SignOnlyReadsPositiveZero) {
  double v = 1;
  ASSERT_TRUE(FieldReader("-").f(5, 1, v));
  EXPECT_EQ(v, 0.0);
  EXPECT_FALSE(std::signbit(v));
}

TEST(FieldReader, Binary128TargetsConvertTheDecimalDirectly) {
  quad wf = 0;
  ASSERT_TRUE(FieldReader("1.1").f(5, 2, wf));
  EXPECT_TRUE(wf == 1.1Q);
  EXPECT_FALSE(wf == static_cast<quad>(1.1));
  ASSERT_TRUE(FieldReader("15").f(5, 2, wf));
  EXPECT_TRUE(wf == 0.15Q);
  EXPECT_FALSE(FieldReader("x").f(5, 2, wf));
  EXPECT_TRUE(wf == 0.15Q);
}

TEST(FieldReader, IntegerFields) {
  struct ICase {
    const char* typed;
    int w;
    bool ok;
    int value;
  } const cases[] = {
      {"30", 3, true, 30}, {"  5", 3, true, 5},           {"123", 2, true, 12}, {"12", 1, true, 1},
      {"", 2, true, 0},    {" 1 2", 5, true, 12},         {"-4", 2, true, -4},  {"+", 3, true, 0},
      {"-", 3, true, 0},   {"30.", 3, false, 0},          {"1e2", 5, false, 0}, {"8,5", 3, true, 8},
      {"x", 2, false, 0},  {"99999999999", 11, false, 0},  // beyond the integer range
  };
  for (const auto& c : cases) {
    int target = -99;
    EXPECT_EQ(FieldReader(c.typed).i(c.w, target), c.ok) << '"' << c.typed << "\" I" << c.w;
    EXPECT_EQ(target, c.ok ? c.value : -99) << '"' << c.typed << "\" I" << c.w;
  }
}

TEST(FieldReader, TextFieldsArePaddedAndCommasAreText) {
  FieldReader r("HELPME");
  EXPECT_EQ(r.a(4), "HELP");
  EXPECT_EQ(FieldReader("Q").a(4), "Q   ");
  EXPECT_EQ(FieldReader(" D").a(4), " D  ");
  EXPECT_EQ(FieldReader("").a(1), " ");
  EXPECT_EQ(FieldReader("a,b").a(3), "a,b");
}

TEST(FieldReader, SeveralFieldsFromOneLineAndTheCommaEndsTheRest) {
  FieldReader r("  12  3.5 x");
  int n = 0;
  double d = 0;
  EXPECT_TRUE(r.i(4, n));
  EXPECT_EQ(n, 12);
  EXPECT_TRUE(r.f(5, 1, d));
  EXPECT_EQ(d, 3.5);

  FieldReader c("1,2345");
  double a = 9, b = 9;
  EXPECT_TRUE(c.f(3, 0, a));
  EXPECT_EQ(a, 1.0);
  EXPECT_TRUE(c.f(3, 0, b));
  EXPECT_EQ(b, 0.0);
}

}  // namespace
